/*
 * Builds a small menu by hand and checks how Escape presses are shared between an open settings
 * panel and the home panel. SetUp installs fake services that write into one call log, then
 * creates the settings panel first and the home panel last, with the other panels closed. The test
 * advances the backend one frame per press and judges the outcome by the panel's active state, the
 * quit request and the counts in the log.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "src/menu/FeedbackPanel.hpp"
#include "src/menu/HomePanel.hpp"
#include "src/menu/SettingsPanel.hpp"
#include "src/menu/StorePanel.hpp"
#include "src/modules/Module.hpp"
#include "tests/src/game/FakeServices.hpp"
#include "tests/support/EngineTest.hpp"

namespace menu_tests {
namespace {

using engine::GameObject;

// The engine runs components in creation order, and the scene could build the settings panel
// before the home panel: one back-key press must still close only the settings panel.
class BackKeyOrderTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Modules::Module::SetServicesForTests({.sharer = &sharer,
                                          .sounds = &sounds,
                                          .statistics = &statistics,
                                          .sceneLoader = &sceneLoader,
                                          .language = &language,
                                          .proposal = &proposal});
    // Must stay ahead of the home panel below: components run in creation order, so swapping the
    // two would leave the difficult order untested.
    settings = Panel<Menu::SettingsPanel>("Settings");
    settings->langText = Label(settings, "Lang");
    settings->creditsText = Label(settings, "CreditsText");
    settings->soundsButton = GameObject::Create("Sounds", &settings->GetGameObject())->AddComponent<engine::Image>();
    settings->musicButton = GameObject::Create("Music", &settings->GetGameObject())->AddComponent<engine::Image>();
    settings->creditsPanel = GameObject::Create("Credits", &settings->GetGameObject());
    settings->creditsPanel->SetActive(false);
    Menu::StorePanel* store = Panel<Menu::StorePanel>("Store");
    Menu::FeedbackPanel* feedback = Panel<Menu::FeedbackPanel>("Feedback");
    home = GameObject::Create("Home")->AddComponent<Menu::HomePanel>([&](Menu::HomePanel& h) {
      h.storePanel = store;
      h.settingsPanel = settings;
      h.feedbackPanel = feedback;
    });
    home->playText = Label(home, "PlayText");
    // With the store and feedback panels closed, settings is the one panel open over home when the
    // key arrives.
    store->GetGameObject().SetActive(false);
    feedback->GetGameObject().SetActive(false);
  }
  template <class T>
  static T* Panel(const std::string& name) {
    return GameObject::Create(name)->AddComponent<T>();
  }
  static engine::Text* Label(engine::Component* owner, const std::string& name) {
    return GameObject::Create(name, &owner->GetGameObject())->AddComponent<engine::Text>();
  }

  // Declared ahead of the fakes because they are constructed from it; members are initialised in
  // declaration order and destroyed in reverse.
  game_tests::CallLog log;
  game_tests::FakeSharer sharer{log};
  game_tests::FakeSounds sounds{log};
  game_tests::FakeStatistics statistics{log};
  game_tests::FakeSceneLoader sceneLoader{log};
  game_tests::FakeLanguage language;
  game_tests::FakeProposal proposal{log};
  Menu::SettingsPanel* settings = nullptr;
  Menu::HomePanel* home = nullptr;
};

TEST_F(BackKeyOrderTest, SettingsPanelRunningFirstKeepsThePressForItself) {
  // A frame without input comes first, so the later closing can be put down to the key press and
  // not to start-up.
  backend->Step();
  ASSERT_TRUE(settings->GetGameObject().ActiveSelf());
  backend->KeyDown(engine::KeyCode::Escape);
  backend->Step();
  EXPECT_FALSE(settings->GetGameObject().ActiveSelf());
  EXPECT_FALSE(engine::Application::IsQuitRequested());
  EXPECT_EQ(log.Count("PauseMainTheme"), 0);
  EXPECT_EQ(log.Count("PlayMenuSound"), 1);
  // The next press is the home panel's.
  backend->KeyDown(engine::KeyCode::Escape);
  backend->Step();
  EXPECT_TRUE(engine::Application::IsQuitRequested());
  // The log is not cleared between presses, so this count covers both: 0 after the first press and
  // 1 now.
  EXPECT_EQ(log.Count("PauseMainTheme"), 1);
}

}  // namespace
}  // namespace menu_tests
