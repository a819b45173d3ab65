#include <gtest/gtest.h>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/core/Application.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "src/menu/FeedbackPanel.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Image.hpp"
#include "src/scenes/CreditsLayout.hpp"
#include "engine/core/World.hpp"
#include "src/constants/CGame.hpp"
#include "src/constants/CKey.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/internal/Content.hpp"
#include "src/modules/internal/Sounds.hpp"
#include "tests/src/scenes/ScenesFixture.hpp"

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
  EXPECT_EQ(Modules::Module::GetSounds(), sounds);
  struct Source {
    engine::AudioSource* source;
    const char* clip;
    bool loop;
  };
  for (const Source& s : {Source{sounds->mainTheme, "sound/music.ogg", true},
                          Source{sounds->menuClick, "sound/click.wav", false},
                          Source{sounds->characterMoveSound, "sound/jump.wav", false},
                          Source{sounds->gameOverSound, "sound/game_over.wav", false}}) {
    ASSERT_NE(s.source, nullptr) << s.clip;
    EXPECT_EQ(s.source->clip, s.clip);
    EXPECT_EQ(s.source->loop, s.loop) << s.clip;
    EXPECT_GT(s.source->volume, 0.0f) << s.clip;
  }
  EXPECT_NEAR(sounds->mainTheme->volume, 0.6f, 0.1f);
  // Music is on by default and starts with the first scene.
  EXPECT_TRUE(sounds->mainTheme->IsPlaying());

  Content* content = Content::Instance();
  ASSERT_NE(content, nullptr);
  EXPECT_TRUE(content->GetGameObject().IsPersistent());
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
  engine::PlayerPrefs::SetInt(Constants::CKey::BestScore, 42);
  StartApp();
  engine::GameObject* label = Named("BestScoreText");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetComponent<engine::Text>()->text, "Best: 42");
  EXPECT_EQ(Named("PlayText")->GetComponent<engine::Text>()->text, "Play");
}

TEST_F(ScenesTest, PlayButtonLoadsThePlaySceneAndTheServicesStay) {
  StartApp();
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
  EXPECT_EQ(sounds->mainTheme->PlayCount(), 1);
  EXPECT_EQ(Named("Play"), nullptr);
}

TEST_F(ScenesTest, BackInTheMenuTheFirstServicesStayAndTheCopiesGo) {
  StartGame();
  Sounds* sounds = Sounds::Instance();
  Content* content = Content::Instance();
  Modules::ISharer* sharer = Modules::Module::GetSharer();
  LoseByTouch();
  ContinueToStats();
  Touch("HomeButton");
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), CGame::SceneMenu);
  backend->Step(2, Frame);
  for (const char* name : {"Modules", "Sounds", "Content"}) EXPECT_EQ(CountNamed(name), 1) << name;
  EXPECT_EQ(Sounds::Instance(), sounds);
  EXPECT_EQ(Content::Instance(), content);
  EXPECT_EQ(Modules::Module::GetSharer(), sharer);
  EXPECT_EQ(sounds->mainTheme->PlayCount(), 1);
  EXPECT_NE(Named("Play"), nullptr);
}

class MenuPanelsTest : public ScenesTest {
 protected:
  static const engine::Text& Label(const std::string& name) { return *Named(name)->GetComponent<engine::Text>(); }
  static bool Enabled(const std::string& name) { return Named(name)->GetComponent<engine::Button>()->IsEnabled(); }
};

// The desert theme costs 400 points of lifetime score: exactly 400 is enough.
TEST_F(MenuPanelsTest, StoreUnlocksAThemeAtItsExactScore) {
  struct Case {
    int total;
    bool unlocked;
    const char* label;
  };
  for (const Case& c : {Case{399, false, "To Unlock: 400"}, Case{400, true, "Unlocked"}, Case{401, true, "Unlocked"}}) {
    engine::PlayerPrefs::SetInt(Constants::CKey::TotalScore, c.total);
    engine::PlayerPrefs::SetInt(Constants::CKey::Content, 1);
    backend->Restart(CGame::SceneMenu);
    backend->Step(1, Frame);
    Touch("StoreButton");
    EXPECT_EQ(Label("TotalScoreText").text, "Total Score: " + std::to_string(c.total));
    EXPECT_EQ(Label("ScoreToUnlockText").text, c.label) << c.total;
    EXPECT_EQ(Enabled("ConfirmButton"), c.unlocked) << c.total;
    // Saved on the last theme: the right arrow is off, the left one on.
    EXPECT_FALSE(Enabled("RightButton"));
    EXPECT_TRUE(Enabled("LeftButton"));
    Touch("ConfirmButton");
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), c.unlocked ? CGame::SceneGame : CGame::SceneMenu) << c.total;
  }
}

// The store's bar shows the lifetime score's way to the shown theme's unlock, and the theme the
// game is dressed in is marked; the arrows move the mark with the theme shown.
TEST_F(MenuPanelsTest, StoreShowsTheWayToTheUnlockAndTheThemeInUse) {
  struct Case {
    int total;
    int stored;
    float desertFill;  // of the bar's width, with the desert theme (400 to unlock) shown
  };
  for (const Case& c : {Case{0, 0, 0.0f}, Case{100, 0, 0.25f}, Case{399, 0, 399.0f / 400.0f}, Case{400, 1, 1.0f},
                        Case{900, 1, 1.0f}}) {
    SCOPED_TRACE(c.total);
    engine::PlayerPrefs::SetInt(Constants::CKey::TotalScore, c.total);
    engine::PlayerPrefs::SetInt(Constants::CKey::Content, c.stored);
    backend->Restart(CGame::SceneMenu);
    backend->Step(1, Frame);
    Touch("StoreButton");
    EXPECT_EQ(Label("StoreTitleText").text, "Themes");
    if (c.stored == 0) Touch("RightButton");
    engine::GameObject* fill = Named("UnlockProgress");
    const float width = fill ? fill->GetComponent<engine::Image>()->size.x : 0.0f;
    EXPECT_NEAR(width / 640.0f, c.desertFill, 1e-4f);
    if (fill) {
      // Grows from the left end of its track.
      const float left = fill->GetTransform().LocalPosition().x - width * 0.5f;
      EXPECT_NEAR(left, -320.0f, 1e-3f);
    }
    EXPECT_EQ(Named("InUseMark") != nullptr, c.stored == 1);
    Touch("LeftButton");
    EXPECT_EQ(Named("InUseMark") != nullptr, c.stored == 0);
    EXPECT_NEAR(Named("UnlockProgress")->GetComponent<engine::Image>()->size.x, 640.0f, 1e-3f);  // the free theme
  }
}

// The credits read as a titled list: the title from the text's first line, then each asset's
// name over who made it and where.
TEST_F(MenuPanelsTest, CreditsAreATitledListOfNamesAndAuthors) {
  StartApp();
  Touch("SettingsButton");
  Touch("CreditsButton");
  backend->Step(1, Frame);
  EXPECT_EQ(Label("CreditsTitle").text, "Credits");
  EXPECT_EQ(Label("CreditsName1").text, "Icons in the game");
  EXPECT_EQ(Label("CreditsAuthor1").text, "Zobrin Run team from the game's repository");
  EXPECT_EQ(Label("CreditsName6").text, "Font");
  EXPECT_EQ(Named("CreditsName7"), nullptr);  // six credits, the spare line hidden
  EXPECT_EQ(Label("CreditsName1").align, engine::TextAlign::Center);

  const Scenes::CreditsLayout::Parsed parsed = Scenes::CreditsLayout::Parse("Title:\nA - b from c\n\nLone line");
  EXPECT_EQ(parsed.title, "Title");
  ASSERT_EQ(parsed.entries.size(), 2u);
  EXPECT_EQ(parsed.entries[0], (std::pair<std::string, std::string>{"A", "b from c"}));
  EXPECT_EQ(parsed.entries[1], (std::pair<std::string, std::string>{"", "Lone line"}));
}

// Every button of both scenes, shown or not, is a target of at least 48 dp on a 360 dp wide
// phone: 144 design pixels each way (3 a dp there).
TEST_F(MenuPanelsTest, EveryButtonIsAFullSizedTouchTarget) {
  auto check = [](const char* scene) {
    int buttons = 0;
    for (engine::Component* c : engine::World::Components()) {
      auto* button = dynamic_cast<engine::Button*>(c);
      if (!button || button->fillScreen) continue;
      ++buttons;
      EXPECT_GE(button->size.x, 144.0f) << scene << ": " << button->GetGameObject().Name();
      EXPECT_GE(button->size.y, 144.0f) << scene << ": " << button->GetGameObject().Name();
    }
    EXPECT_GT(buttons, 10) << scene;
  };
  StartApp();
  check("menu");
  Touch("Play");
  backend->Step(1, Frame);
  check("game");
}

// Coming back from a game when the rate-game proposal is due opens the rating view without a
// click; once the store page was opened, the page opens instead and no panel shows.
TEST_F(MenuPanelsTest, RateProposalGreetsTheReturnFromAGame) {
  for (bool storeOpenedBefore : {false, true}) {
    engine::PlayerPrefs::SetInt(Constants::CKey::Launches, 2);
    engine::PlayerPrefs::SetInt(Constants::CKey::TotalScore, 450);
    engine::PlayerPrefs::DeleteKey(Constants::CKey::NeverShowRateGameProposal);
    engine::PlayerPrefs::SetInt(Constants::CKey::EverAppStoreOpened, storeOpenedBefore ? 1 : 0);
    backend->Restart(CGame::SceneMenu);
    backend->Step(1, Frame);
    EXPECT_EQ(Named("FeedbackPanel"), nullptr) << "not on the first arrival, which is no return from a game";
    Touch("Play");
    backend->Step(1, Frame);
    LoseByTouch();
    ContinueToStats();
    const int clicks = Sounds::Instance()->menuClick->PlayCount();
    Touch("HomeButton");
    backend->Step(1, Frame);
    ASSERT_EQ(engine::SceneManager::ActiveSceneName(), CGame::SceneMenu);
    EXPECT_EQ(Named("RatePanel") != nullptr, !storeOpenedBefore);
    EXPECT_EQ(Named("FeedbackPanel") != nullptr, !storeOpenedBefore);
    EXPECT_EQ(engine::Application::GetPlatform().LastOpenedURL().empty(), !storeOpenedBefore);
    // HomeButton's own click only.
    EXPECT_EQ(Sounds::Instance()->menuClick->PlayCount(), clicks + 1);
  }
}

// The switches' icons show what the sound service reports after each switch.
TEST_F(MenuPanelsTest, SoundSwitchIconsFollowTheService) {
  engine::PlayerPrefs::SetInt(Constants::CKey::Music, 0);
  StartApp();
  Touch("SettingsButton");
  auto icon = [](const std::string& name) { return Named(name)->GetComponent<engine::Image>()->sprite->name; };
  EXPECT_EQ(icon("SoundsButtonIcon"), "icon_sound");
  EXPECT_EQ(icon("MusicButtonIcon"), "icon_no_music");
  Touch("SoundsButton");
  EXPECT_FALSE(Sounds::Instance()->IsSoundsTurnedOn());
  EXPECT_EQ(icon("SoundsButtonIcon"), "icon_no_sound");
  Touch("MusicButton");
  EXPECT_TRUE(Sounds::Instance()->IsMusicTurnedOn());
  EXPECT_EQ(icon("MusicButtonIcon"), "icon_music");
  Touch("SoundsButton");
  EXPECT_EQ(icon("SoundsButtonIcon"), "icon_sound");
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Constants::CKey::Sounds, -1), 1);
}

// Holds the report callbacks, as an upload in flight would.
class PendingFeedback final : public Modules::IFeedback {
 public:
  struct Submission {
    std::function<void(const std::string&)> progress;
    std::function<void(bool)> success;
  };
  std::vector<Submission> submissions;
  void SaveRate(int) override {}
  int GetRate() override { return 0; }
  bool IsEverAppStoreOpened() override { return false; }
  std::vector<std::string> GetReportCategories() override { return {"A", "B"}; }
  void OpenAppStore() override {}
  void OnReportWriteIntend() override {}
  void OnReportCancel() override {}
  void OnReportSubmit(const std::string&, const std::string&, const std::string&, const std::string&,
                      std::function<void(const std::string&)> progress, std::function<void(bool)> success) override {
    submissions.push_back({std::move(progress), std::move(success)});
  }
  bool GoodRated(int rate) override { return rate > 3; }
};

// The result view shows the upload's progress and then its result; with no word for a while it
// offers its way out with the error text, a late result still lands, and the answers of an
// earlier submission no longer change a later one's view.
// The report form and its result view lie over the settings panel: each window hides the
// settings window and its close badge, so nothing of the panel beneath looks like part of it.
TEST_F(MenuPanelsTest, ReportViewsHideTheSettingsWindowBeneath) {
  StartApp();
  Touch("SettingsButton");
  auto rect = [](const std::string& name) { return Named(name)->GetComponent<engine::Image>()->DesignRect(); };
  auto covers = [](const engine::Rect& over, const engine::Rect& under) {
    return over.x <= under.x && over.y <= under.y && over.x + over.width >= under.x + under.width &&
           over.y + over.height >= under.y + under.height;
  };
  const engine::Rect window = rect("SettingsWindow");
  const engine::Rect badge = rect("SettingsBackButton");
  Touch("ReportButton");
  EXPECT_TRUE(covers(rect("ReportPanelWindow"), window));
  EXPECT_TRUE(covers(rect("ReportPanelWindow"), badge));
  Named("SubjectField")->GetComponent<engine::InputField>()->SetText("s");
  Named("DescriptionField")->GetComponent<engine::InputField>()->SetText("d");
  Touch("SubmitReportButton");
  ASSERT_NE(Named("ReportResultPanelWindow"), nullptr);
  ASSERT_NE(Named("SettingsWindow"), nullptr);
  EXPECT_TRUE(covers(rect("ReportResultPanelWindow"), window));
  EXPECT_TRUE(covers(rect("ReportResultPanelWindow"), badge));
}

TEST_F(MenuPanelsTest, ResultViewFollowsItsOwnSubmissionAndGivesUpWhenNothingComes) {
  StartApp();
  PendingFeedback feedback;
  Modules::Services services = Modules::Module::Existing();
  services.feedback = &feedback;
  Modules::Module::SetServicesForTests(services);
  auto submit = [&] {
    Touch("SettingsButton");
    Touch("ReportButton");
    Named("SubjectField")->GetComponent<engine::InputField>()->SetText("s");
    Named("DescriptionField")->GetComponent<engine::InputField>()->SetText("d");
    Touch("SubmitReportButton");
  };
  submit();
  ASSERT_EQ(feedback.submissions.size(), 1u);
  feedback.submissions[0].progress("40 %");
  EXPECT_EQ(Label("ResultText").text, "40 %");
  EXPECT_EQ(Named("CloseResultButton"), nullptr);
  // Progress keeps the view waiting; then silence.
  StepSeconds(Menu::FeedbackPanel::ResultWaitSeconds - 1);
  feedback.submissions[0].progress("80 %");
  StepSeconds(Menu::FeedbackPanel::ResultWaitSeconds - 1);
  EXPECT_EQ(Named("CloseResultButton"), nullptr);
  StepSeconds(2);
  ASSERT_NE(Named("CloseResultButton"), nullptr);
  EXPECT_EQ(Label("ResultText").text, "Error occurred while submitting. Try again later");
  feedback.submissions[0].success(true);
  EXPECT_EQ(Label("ResultText").text, "Report submitted. We will investigate it. Thanks)");

  Touch("CloseResultButton");
  submit();
  ASSERT_EQ(feedback.submissions.size(), 2u);
  feedback.submissions[0].progress("99 %");
  feedback.submissions[0].success(true);
  EXPECT_NE(Label("ResultText").text, "99 %");
  EXPECT_EQ(Named("CloseResultButton"), nullptr);
  feedback.submissions[1].success(false);
  ASSERT_NE(Named("CloseResultButton"), nullptr);
  EXPECT_EQ(Label("ResultText").text, "Error occurred while submitting. Try again later");
}

}  // namespace
}  // namespace scenes_tests
