/*
 * Checks what the first scene brings up and what outlives a scene change: the module registry, the
 * sounds, the sprites, the best-score label and the Play button. The tests start the app or a game
 * through the fixture, press objects by name, step frames and then look at the result. An
 * unchanged instance pointer together with an object count of 1 shows that the first service
 * stayed and that no second one is left beside it.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "src/constants/CGame.hpp"
#include "src/constants/CKey.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/internal/Content.hpp"
#include "src/modules/internal/Sounds.hpp"
#include "tests/scenes/ScenesFixture.hpp"

namespace scenes_tests {
namespace {

using Constants::CGame;
using Modules::Internal::Content;
using Modules::Internal::Sounds;

TEST_F(ScenesTest, MenuCarriesTheRegistryTheSoundsAndTheThemes) {
  StartApp();
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), CGame::SceneMenu);

  engine::GameObject* registry = Named(Modules::Module::ObjectName);
  ASSERT_NE(registry, nullptr);
  EXPECT_NE(registry->GetComponent<Modules::Module>(), nullptr);
  EXPECT_TRUE(registry->IsPersistent());
  EXPECT_NE(Modules::Module::GetLanguage(), nullptr);
  EXPECT_NE(Modules::Module::GetAdLoader(), nullptr);
  EXPECT_NE(Modules::Module::GetProposal(), nullptr);

  Sounds* sounds = Sounds::Instance();
  ASSERT_NE(sounds, nullptr);
  EXPECT_TRUE(sounds->GetGameObject().IsPersistent());
  // The registry has to hand out the same object as the singleton, not one of its own.
  EXPECT_EQ(Modules::Module::GetSounds(), sounds);
  struct Source {
    engine::AudioSource* source;
    const char* clip;
    bool loop;
  };
  // The theme is the one source that loops; the three effects play through once.
  for (const Source& s : {Source{sounds->mainTheme, "sound/music.ogg", true},
                          Source{sounds->menuClick, "sound/click.wav", false},
                          Source{sounds->characterMoveSound, "sound/jump.wav", false},
                          Source{sounds->gameOverSound, "sound/game_over.wav", false}}) {
    ASSERT_NE(s.source, nullptr) << s.clip;
    EXPECT_EQ(s.source->clip, s.clip);
    EXPECT_EQ(s.source->loop, s.loop) << s.clip;
    EXPECT_GT(s.source->volume, 0.0f) << s.clip;
  }
  // The tolerance accepts a volume from 0.5 to 0.7, so small changes to the mix do not break the
  // test.
  EXPECT_NEAR(sounds->mainTheme->volume, 0.6f, 0.1f);
  // Music is on by default and starts with the first scene.
  EXPECT_TRUE(sounds->mainTheme->IsPlaying());

  Content* content = Content::Instance();
  ASSERT_NE(content, nullptr);
  EXPECT_TRUE(content->GetGameObject().IsPersistent());
  // Gathers the 14 sprites so that one loop can check that they are set and another can compare
  // the 91 pairs of paths.
  const engine::SpriteRef sprites[] = {
      content->field,
      content->desert,
      content->fieldBackgroundSprite,
      content->fieldSunSprite,
      content->fieldBottomThreatSprite,
      content->fieldSegmentSprite,
      content->fieldSegmentLeftSprite,
      content->fieldSegmentRightSprite,
      content->desertBackgroundSprite,
      content->desertSunSprite,
      content->desertBottomThreatSprite,
      content->desertSegmentSprite,
      content->desertSegmentLeftSprite,
      content->desertSegmentRightSprite,
  };
  for (const engine::SpriteRef& sprite : sprites) {
    // Ends the test on a null sprite, because the path comparison further down dereferences all of
    // them.
    ASSERT_NE(sprite, nullptr);
    EXPECT_GT(sprite->size.x, 0);
  }
  EXPECT_EQ(content->fieldSegmentSprite->size, (engine::Vector2{1000, 384}));
  EXPECT_EQ(content->desertBottomThreatSprite->size, (engine::Vector2{1080, 1500}));
  // Every sprite is its own file.
  for (std::size_t i = 0; i < std::size(sprites); ++i)
    for (std::size_t j = i + 1; j < std::size(sprites); ++j) EXPECT_NE(sprites[i]->path, sprites[j]->path);

  engine::GameObject* play = Named("Play");
  ASSERT_NE(play, nullptr);
  EXPECT_NE(play->GetComponent<engine::Button>(), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(ScenesTest, BestScoreLabelShowsTheStoredBest) {
  // Stored before the app starts, since the label is read straight after StartApp.
  engine::PlayerPrefs::SetInt(Constants::CKey::BestScore, 42);
  StartApp();
  engine::GameObject* label = Named("BestScoreText");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetComponent<engine::Text>()->text, "Best: 42");
  EXPECT_EQ(Named("PlayText")->GetComponent<engine::Text>()->text, "Play");
}

TEST_F(ScenesTest, PlayButtonLoadsThePlaySceneAndTheServicesStay) {
  StartApp();
  // Taken before the scene change, to be compared with the instances found after it.
  Sounds* sounds = Sounds::Instance();
  Content* content = Content::Instance();
  Touch("Play");
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), CGame::SceneGame);
  backend->Step(1, Frame);
  EXPECT_EQ(Sounds::Instance(), sounds);
  EXPECT_EQ(Content::Instance(), content);
  EXPECT_EQ(CountNamed(Modules::Module::ObjectName), 1);
  // The music runs on: started once, never again.
  EXPECT_TRUE(sounds->mainTheme->IsPlaying());
  // IsPlaying alone could not tell music that ran on from music that was started again; the count
  // can.
  EXPECT_EQ(sounds->mainTheme->PlayCount(), 1);
  // The button belongs to the menu scene and goes with it, unlike the persistent services.
  EXPECT_EQ(Named("Play"), nullptr);
}

// Walks a whole round: play, lose, statistics and home. The menu is then loaded a second time,
// which is when second copies of the services could appear.
TEST_F(ScenesTest, BackInTheMenuTheFirstServicesStayAndTheCopiesGo) {
  StartGame();
  Sounds* sounds = Sounds::Instance();
  Content* content = Content::Instance();
  Modules::ISharer* sharer = Modules::Module::GetSharer();
  LoseByTouch();
  ContinueToStats();
  Touch("HomeButton");
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), CGame::SceneMenu);
  // The objects are counted after two frames, so any copies must be gone by then.
  backend->Step(2, Frame);
  for (const char* name : {"Modules", "Sounds", "Content"}) EXPECT_EQ(CountNamed(name), 1) << name;
  EXPECT_EQ(Sounds::Instance(), sounds);
  EXPECT_EQ(Content::Instance(), content);
  // The registry must still give out the sharer from before the round, not a newly made one.
  EXPECT_EQ(Modules::Module::GetSharer(), sharer);
  EXPECT_EQ(sounds->mainTheme->PlayCount(), 1);
  EXPECT_NE(Named("Play"), nullptr);
}

}  // namespace
}  // namespace scenes_tests
