/*
 * Drives a HouseAdsClient through simulated frames and checks what a listener hears and what the
 * overlay shows. The fixture loads a scene, Make() builds the client from settings and attaches
 * the recorder, ReadyBoth() initialises it and waits out the loading, and Seconds() moves time on
 * by stepping the test backend. An ad goes from loading to ready to shown, ends as finished or
 * skipped, and then loads again. Listener events are queued: Show() itself records nothing and a
 * later frame delivers them, so tests step the backend before they look at the recorder.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "kits/ads/HouseAdsClient.hpp"
#include "src/modules/external/AdsClientProvider.hpp"
#include "src/settings/HouseAdsSettings.hpp"
#include "tests/support/EngineTest.hpp"

namespace ads_tests {
namespace {

using kits::ads::HouseAdsClient;
using kits::ads::HouseAdsOptions;
using kits::ads::ShowResult;

// Keeps the events as text in the order they arrive, so a test can compare the whole list and
// thereby also prove that nothing else was reported. The error text is dropped, so tests do not
// depend on its wording.
class Recorder final : public kits::ads::IAdsListener {
 public:
  std::vector<std::string> events;
  void OnAdsReady(const std::string& p) override { events.push_back("ready " + p); }
  void OnAdsError(const std::string&) override { events.push_back("error"); }
  void OnAdsStart(const std::string& p) override { events.push_back("start " + p); }
  void OnAdsFinish(const std::string& p, ShowResult r) override {
    events.push_back("finish " + p + " " + kits::ads::ToString(r));
  }
  // Matches a whole entry, not a part of it: "finish video" would not find "finish video failed".
  bool Has(const std::string& e) const {
    for (const auto& x : events)
      if (x == e) return true;
    return false;
  }
};

constexpr float Dt = 1.0f / 60.0f;

class HouseAdsClientTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Assets::SetRoot(ZOBRIN_SOURCE_DIR "/assets");
    // Registered by name so that a test can load the same scene again and see what outlives the
    // change.
    engine::SceneManager::RegisterScene("HouseAdsScene", [] { engine::GameObject::Create("SceneObject"); });
    engine::SceneManager::LoadSceneNow("HouseAdsScene");
  }
  void TearDown() override {
    // Without this the client would live until the fixture's destructor, which runs after
    // EngineTest::TearDown(). It has to go while the engine is still up.
    client.reset();
    EngineTest::TearDown();
  }

  // The game's placements, from the settings (video 15 s, skippable after 5 s; rewarded 15 s).
  void Make(Settings::HouseAdsSettings settings = {}) {
    HouseAdsOptions options = Modules::External::AdsClientProvider::HouseAdsOptionsFrom(settings);
    // A fixed seed makes the client's random choices the same in each run.
    options.randomSeed = 7;
    client = std::make_unique<HouseAdsClient>(options);
    client->AddListener(&recorder);
  }
  // Adding a half rounds to the nearest frame. 2.1 s is 126 frames, but the float division may
  // land just under that, and a plain cast would then lose a frame.
  void Seconds(float seconds) { backend->Step(static_cast<int>(seconds / Dt + 0.5f), Dt); }
  void ReadyBoth() {
    client->Initialize("house", false);
    // Just over the two seconds that loading takes with the default settings.
    Seconds(2.1f);
    ASSERT_TRUE(client->IsReady("video"));
    ASSERT_TRUE(client->IsReady("rewardedVideo"));
    // Drops the two ready events, so a test can compare the full list of what follows from Show().
    recorder.events.clear();
  }
  engine::Vector2 CloseButtonCenter() const {
    // Needs an overlay, so call it while an ad is shown. The rectangle is read at each call and
    // its middle is where the tests tap.
    engine::Rect r = client->Overlay()->CloseButton()->GetComponent<engine::Button>()->ScreenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // The null check lets a test ask this when no ad has been shown yet.
  bool OverlayShown() const { return client->Overlay() && client->Overlay()->IsShown(); }

  // Declared before the client, which holds a pointer to it. Members are destroyed in reverse
  // order, so the recorder outlives the client.
  Recorder recorder;
  std::unique_ptr<HouseAdsClient> client;
};

TEST_F(HouseAdsClientTest, PlacementsBecomeReadyAfterTheLoadTime) {
  Make();
  EXPECT_FALSE(client->IsReady("video"));
  client->Initialize("house", false);
  EXPECT_TRUE(client->IsInitialized());
  // 114 frames here and 12 more below put the checks at 1.9 s and 2.1 s, on either side of the
  // load time.
  Seconds(1.9f);
  EXPECT_FALSE(client->IsReady("video"));
  EXPECT_FALSE(client->IsReady("rewardedVideo"));
  Seconds(0.2f);
  EXPECT_TRUE(client->IsReady("video"));
  EXPECT_TRUE(client->IsReady("rewardedVideo"));
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"ready video", "ready rewardedVideo"}));
}

TEST_F(HouseAdsClientTest, NothingLoadsBeforeInitialising) {
  Make();
  Seconds(5);
  EXPECT_FALSE(client->IsReady("video"));
  client->Show("video");
  // The failure is queued by Show() and reaches the listener in this frame.
  backend->Step();
  EXPECT_TRUE(recorder.Has("finish video failed"));
  EXPECT_FALSE(OverlayShown());
}

TEST_F(HouseAdsClientTest, NoFillMeansNoAdAvailable) {
  Settings::HouseAdsSettings settings;
  settings.fillRate = 0;
  Make(settings);
  client->Initialize("house", false);
  Seconds(20);
  EXPECT_FALSE(client->IsReady("video"));
  EXPECT_FALSE(client->IsReady("rewardedVideo"));
  client->Show("rewardedVideo");
  backend->Step();
  // The exact comparison also shows that twenty seconds without an ad brought neither a ready nor
  // an error event.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"finish rewardedVideo failed"}));
  EXPECT_FALSE(OverlayShown());
}

TEST_F(HouseAdsClientTest, ShowingAPlacementThatIsNotReadyFails) {
  Make();
  client->Initialize("house", false);
  Seconds(1);
  // The video is halfway through its two seconds of loading. Asking too early gives a failed
  // finish, so a game waiting for the result still gets one.
  client->Show("video");
  client->Show("banner");
  backend->Step();
  EXPECT_TRUE(recorder.Has("finish video failed"));
  EXPECT_TRUE(recorder.Has("finish banner failed"));
  EXPECT_FALSE(recorder.Has("start video"));
  EXPECT_FALSE(OverlayShown());
}

TEST_F(HouseAdsClientTest, VideoCanBeClosedAfterFiveSecondsAndIsThenSkipped) {
  Make();
  ReadyBoth();
  client->Show("video");
  backend->Step(1, Dt);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"start video"}));
  EXPECT_TRUE(OverlayShown());
  // Showing uses up the loaded ad, so the placement is not ready again until another has loaded.
  EXPECT_FALSE(client->IsReady("video"));
  // With the frame above this makes 289 frames, about 4.82 s and short of the five. The 18 frames
  // added later bring it to about 5.12 s.
  Seconds(4.8f);
  EXPECT_FALSE(client->CanClose());
  EXPECT_FALSE(client->Overlay()->CloseButton()->ActiveSelf());
  // Too early, so the call is ignored and the ad plays on.
  client->Close();  // not yet
  EXPECT_TRUE(client->IsShowing());
  Seconds(0.3f);
  ASSERT_TRUE(client->Overlay()->CloseButton()->ActiveSelf());
  backend->Tap(CloseButtonCenter());
  EXPECT_FALSE(client->IsShowing());
  EXPECT_FALSE(OverlayShown());
  backend->Step();
  EXPECT_EQ(recorder.events.back(), "finish video skipped");
  // The next ad loads.
  Seconds(2.1f);
  EXPECT_TRUE(client->IsReady("video"));
}

TEST_F(HouseAdsClientTest, TheGameSeesNoKeysWhileAnAdIsShown) {
  Make();
  ReadyBoth();
  // The rewarded ad is used because it may be closed at once. The video would ignore the Close()
  // below for its first five seconds.
  client->Show("rewardedVideo");
  backend->KeyDown(engine::KeyCode::Escape);
  backend->Step(1, Dt);
  // Escape is kept from the game, and it does not close the ad either.
  EXPECT_TRUE(OverlayShown());
  EXPECT_FALSE(engine::Input::GetKeyDown(engine::KeyCode::Escape));
  client->Close();
  backend->KeyDown(engine::KeyCode::Escape);
  backend->Step(1, Dt);
  EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::Escape));
}

TEST_F(HouseAdsClientTest, VideoWatchedToTheEndFinishesAndTheOverlayGoes) {
  Make();
  ReadyBoth();
  client->Show("video");
  // 894 frames, then 12 more, check just before and just after the fifteenth second.
  Seconds(14.9f);
  EXPECT_TRUE(OverlayShown());
  EXPECT_FALSE(recorder.Has("finish video finished"));
  Seconds(0.2f);
  EXPECT_FALSE(OverlayShown());
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"start video", "finish video finished"}));
}

TEST_F(HouseAdsClientTest, RewardedIsFinishedOnlyWhenWatchedToTheEnd) {
  Make();
  ReadyBoth();
  client->Show("rewardedVideo");
  backend->Step();
  // It may be closed at once, and at any time before the end that forfeits the reward.
  EXPECT_TRUE(client->Overlay()->CloseButton()->ActiveSelf());
  // One frame and 14.8 s come to about 14.82 s, so the tap falls shortly before the end and still
  // counts as skipped.
  Seconds(14.8f);
  backend->Tap(CloseButtonCenter());
  backend->Step();
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"start rewardedVideo", "finish rewardedVideo skipped"}));

  recorder.events.clear();
  Seconds(2.1f);
  ASSERT_TRUE(client->IsReady("rewardedVideo"));
  // Removes the ready event from the reload. The list compared at the end has no new one, because
  // the next load is then only a tenth of a second old.
  recorder.events.clear();
  client->Show("rewardedVideo");
  Seconds(15.1f);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"start rewardedVideo", "finish rewardedVideo finished"}));
}

TEST_F(HouseAdsClientTest, DurationsComeFromTheSettings) {
  Settings::HouseAdsSettings settings;
  settings.loadSeconds = 0.5f;
  settings.videoSeconds = 3;
  settings.videoSkipAfterSeconds = 1;
  settings.rewardedSeconds = 2;
  Make(settings);
  client->Initialize("house", false);
  Seconds(0.6f);
  ASSERT_TRUE(client->IsReady("video"));
  client->Show("video");
  Seconds(1.1f);
  EXPECT_TRUE(client->CanClose());
  // 1.1 s and 2 s together pass the three-second video. The rewarded ad loaded alongside it and
  // stayed ready, so it can be shown straight away.
  Seconds(2);
  EXPECT_TRUE(recorder.Has("finish video finished"));
  client->Show("rewardedVideo");
  Seconds(2.1f);
  EXPECT_TRUE(recorder.Has("finish rewardedVideo finished"));
}

TEST_F(HouseAdsClientTest, CountdownShowsWholeSecondsLeftAndStandsWhilePaused) {
  Make();
  ReadyBoth();
  client->Show("video");
  // The text is already set when Show() returns, before a frame has run.
  EXPECT_EQ(client->Overlay()->Countdown()->text, "15");
  Seconds(0.5f);
  // Part seconds are rounded up: 14.5 s left reads 15, and 13.5 s left reads 14 below.
  EXPECT_EQ(client->Overlay()->Countdown()->text, "15");
  Seconds(1);
  EXPECT_EQ(client->Overlay()->Countdown()->text, "14");
  engine::Engine::SetPaused(true);
  // Twice the length of the ad, so a countdown that ran on during the pause would have ended it.
  Seconds(30);
  EXPECT_TRUE(client->IsShowing());
  EXPECT_EQ(client->Overlay()->Countdown()->text, "14");
  engine::Engine::SetPaused(false);
  // With the 1.5 s played before the pause this makes 15.5 s, past the end.
  Seconds(14);
  EXPECT_FALSE(client->IsShowing());
}

TEST_F(HouseAdsClientTest, OverlaySurvivesASceneLoadAndTakesAllInput) {
  // A button of the game under the ad.
  int clicks = 0;
  engine::GameObject* canvas = engine::GameObject::Create("GameCanvas");
  // The game's canvas has a high sorting order to show that the ad takes input ahead of it even
  // so.
  canvas->AddComponent<engine::Canvas>([](engine::Canvas& c) { c.sortingOrder = 100; });
  engine::GameObject* buttonObject = engine::GameObject::Create("GameButton", canvas);
  buttonObject->AddComponent<engine::Button>([&](engine::Button& b) {
    b.size = {400, 400};
    b.onClick = [&clicks] { ++clicks; };
  });
  const engine::Vector2 center{540, 960};
  Make();
  ReadyBoth();
  client->Show("rewardedVideo");
  backend->Tap(center);
  EXPECT_EQ(clicks, 0);
  // Nor does a touch reach the play field.
  backend->TouchDown(77, {100, 1500});
  backend->Step();
  // The finger is still down here, yet the game's input reports no touch.
  EXPECT_EQ(engine::Input::TouchCount(), 0);
  backend->TouchUp(77, {100, 1500});
  backend->Step();

  engine::SceneManager::LoadScene("HouseAdsScene");
  // LoadScene() needs frames to take effect, unlike LoadSceneNow() in SetUp(). The missing
  // GameCanvas below proves that the old scene is really gone.
  backend->Step(2);
  ASSERT_TRUE(OverlayShown());
  EXPECT_TRUE(client->IsShowing());
  EXPECT_EQ(engine::GameObject::Find("GameCanvas"), nullptr);
  Seconds(15.1f);
  EXPECT_TRUE(recorder.Has("finish rewardedVideo finished"));
}

// The counterpart of the test above: the same tap does click when no ad is up, so the zero clicks
// there are the ad's doing.
TEST_F(HouseAdsClientTest, WithoutTheAdTheGameGetsItsTouches) {
  int clicks = 0;
  engine::GameObject* canvas = engine::GameObject::Create("GameCanvas");
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::Button>([&](engine::Button& b) {
    b.size = {400, 400};
    b.onClick = [&clicks] { ++clicks; };
  });
  Make();
  ReadyBoth();
  backend->Tap({540, 960});
  EXPECT_EQ(clicks, 1);
}

TEST_F(HouseAdsClientTest, CardsTakeTurnsAndTestModeIsMarked) {
  Make();
  client->Initialize("house", true);
  Seconds(2.1f);
  std::vector<std::string> cards;
  for (int i = 0; i < 3; ++i) {
    client->Show("video");
    ASSERT_TRUE(client->IsShowing());
    ASSERT_TRUE(client->Overlay()->Card()->sprite);
    cards.push_back(client->Overlay()->Card()->sprite->name);
    EXPECT_TRUE(client->Overlay()->Panel()->FindChild("TestBadge")->ActiveSelf());
    // The first wait plays the ad to its end and the second loads the next, so that Show()
    // succeeds in the following round. The third round shows the cards starting over after the
    // second.
    Seconds(15.1f);
    Seconds(2.1f);
  }
  EXPECT_EQ(cards, (std::vector<std::string>{"ad_card_1", "ad_card_2", "ad_card_1"}));
}

TEST_F(HouseAdsClientTest, OneAdAtATime) {
  Make();
  ReadyBoth();
  client->Show("video");
  client->Show("rewardedVideo");
  backend->Step();
  EXPECT_EQ(client->ShowingPlacement(), "video");
  // The second request fails instead of waiting its turn or replacing the video, and the rewarded
  // ad it asked for is not used up.
  EXPECT_TRUE(recorder.Has("finish rewardedVideo failed"));
  EXPECT_TRUE(client->IsReady("rewardedVideo"));
}

TEST_F(HouseAdsClientTest, InitialisingAgainKeepsWhatIsLoaded) {
  Make();
  ReadyBoth();
  client->Initialize("house", false);
  EXPECT_TRUE(client->IsReady("video"));
  client->Show("video");
  Seconds(15.1f);
  // The video has just been used and its reload has barely begun. Initialising again must not make
  // the spent ad ready.
  client->Initialize("house", false);
  EXPECT_FALSE(client->IsReady("video"));
  Seconds(2.1f);
  EXPECT_TRUE(client->IsReady("video"));
}

TEST_F(HouseAdsClientTest, InitialisingWithoutAGameIdentifierIsAnError) {
  Make();
  client->Initialize("", false);
  backend->Step();
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"error"}));
  EXPECT_FALSE(client->IsInitialized());
}

TEST_F(HouseAdsClientTest, ARemovedListenerOrAGoneClientGetsNothingMore) {
  Make();
  ReadyBoth();
  client->Show("video");
  // The start event is still queued here. A listener removed before delivery does not get it, and
  // adding it again later does not bring it back.
  client->RemoveListener(&recorder);
  backend->Step();
  EXPECT_TRUE(recorder.events.empty());
  client->AddListener(&recorder);
  Seconds(15.1f);
  ASSERT_TRUE(recorder.Has("finish video finished"));
  recorder.events.clear();
  client->Show("banner");  // a failure is queued
  // The queued failure outlives the call that made it. The next frame must drop it and not reach
  // into the destroyed client.
  client.reset();
  backend->Step();
  EXPECT_TRUE(recorder.events.empty());
}

}  // namespace
}  // namespace ads_tests
