/*
 * Builds the headless app that the service tests run in. SetUp puts the fakes in place and
 * registers one builder for each of two scenes, and a builder runs when its scene is loaded.
 * StartApp or RestartApp then loads the menu and steps one frame, after which the services can be
 * reached through the registry.
 */
#include "tests/src/modules/ServicesTest.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/render/Sprite.hpp"
#include "src/constants/CGame.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/external/KitClients.hpp"
#include "src/modules/internal/Content.hpp"
#include "src/modules/internal/Sounds.hpp"
#include "src/settings/DeploymentSettings.hpp"

namespace services_tests {
namespace {

using engine::AudioSource;
using engine::GameObject;

engine::AudioSource* AddSource(GameObject* parent, const std::string& name, const std::string& clip, bool loop) {
  return GameObject::Create(name, parent)->AddComponent<AudioSource>([&](AudioSource& source) {
    source.clip = clip;
    source.loop = loop;
  });
}

engine::SpriteRef Art(const std::string& name) { return engine::Assets::MakeSprite(name, {100, 100}); }

// Runs at each load of the menu scene, so coming back from the game builds another registry, sound
// service and content object while earlier ones may still live.
void BuildMenu() {
  GameObject::Create(Modules::Module::ObjectName)->AddComponent<Modules::Module>();

  GameObject* sounds = GameObject::Create("Sounds");
  // The sources are made before the service so that its callback has pointers to hand over. The
  // theme alone loops.
  AudioSource* theme = AddSource(sounds, "MainTheme", ThemeClip, true);
  AudioSource* click = AddSource(sounds, "MenuClick", ClickClip, false);
  AudioSource* move = AddSource(sounds, "CharacterMove", MoveClip, false);
  AudioSource* over = AddSource(sounds, "GameOver", GameOverClip, false);
  sounds->AddComponent<Modules::Internal::Sounds>([&](Modules::Internal::Sounds& s) {
    s.mainTheme = theme;
    s.menuClick = click;
    s.characterMoveSound = move;
    s.gameOverSound = over;
  });

  GameObject::Create("Content")->AddComponent<Modules::Internal::Content>([](Modules::Internal::Content& c) {
    c.field = Art("field");
    c.desert = Art("desert");
    c.fieldBackgroundSprite = Art("fieldBackground");
    c.fieldSunSprite = Art("fieldSun");
    c.fieldBottomThreatSprite = Art("fieldBottomThreat");
    c.fieldSegmentSprite = Art("fieldSegment");
    c.fieldSegmentLeftSprite = Art("fieldSegmentLeft");
    c.fieldSegmentRightSprite = Art("fieldSegmentRight");
    c.desertBackgroundSprite = Art("desertBackground");
    c.desertSunSprite = Art("desertSun");
    c.desertBottomThreatSprite = Art("desertBottomThreat");
    c.desertSegmentSprite = Art("desertSegment");
    c.desertSegmentLeftSprite = Art("desertSegmentLeft");
    c.desertSegmentRightSprite = Art("desertSegmentRight");
  });
}

}  // namespace

// Compares the whole string, so "Play theme.ogg" does not count a "Resume theme.ogg".
int RecordingAudioOutput::Count(const std::string& call) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// The fakes must be in before a test loads a scene. The overrides get a plain pointer to the audio
// recorder, which is declared before them in the fixture and so is destroyed after them.
void ServicesTest::SetUp() {
  EngineTest::SetUp();
  overrides.UseRemoteConfig(remoteConfig);
  overrides.UseAnalytics(analytics);
  overrides.UseAudioOutput(&audio);
  engine::SceneManager::RegisterScene(Constants::CGame::SceneMenu, BuildMenu);
  // One bare object is enough here, since the tests need the game scene only as somewhere to
  // switch to.
  engine::SceneManager::RegisterScene(Constants::CGame::SceneGame, [] { GameObject::Create("Play"); });
}

void ServicesTest::StartApp() {
  engine::SceneManager::LoadSceneNow(Constants::CGame::SceneMenu);
  backend->Step();
}

void ServicesTest::RestartApp() {
  backend->Restart(Constants::CGame::SceneMenu);
  backend->Step();
}

}  // namespace services_tests
