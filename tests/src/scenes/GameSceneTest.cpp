#include <gtest/gtest.h>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/BoxCollider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "src/constants/CGame.hpp"
#include "src/constants/CKey.hpp"
#include "src/constants/CTag.hpp"
#include "src/game/BottomThreat.hpp"
#include "src/game/PlayEffects.hpp"
#include "src/game/Segment.hpp"
#include "src/game/Tap.hpp"
#include "src/scenes/CharacterAnimations.hpp"
#include "tests/src/scenes/ScenesFixture.hpp"
#include "tests/support/FakePlayServices.hpp"

namespace scenes_tests {
namespace {

using Constants::CGame;
using Constants::CTag;
using engine::GameObject;

TEST_F(ScenesTest, PlaySceneHoldsTheTaggedObjectsWiredUp) {
  StartGame();
  for (const std::string* tag : {&CTag::Game, &CTag::GameOver, &CTag::Character, &CTag::Mainstay, &CTag::BottomThreat}) {
    GameObject* object = GameObject::FindWithTag(*tag);
    ASSERT_NE(object, nullptr) << *tag;
    EXPECT_EQ(object->Name(), *tag);
  }
  ASSERT_NE(game(), nullptr);
  ASSERT_NE(gameOver(), nullptr);
  ASSERT_NE(mainstay(), nullptr);
  ASSERT_NE(character(), nullptr);
  ASSERT_NE(Game::BottomThreat::Find(), nullptr);

  Game::Game* g = game();
  EXPECT_EQ(g->background->GetGameObject().Name(), "Background");
  EXPECT_EQ(g->sun->GetGameObject().Name(), "Sun");
  EXPECT_EQ(g->leftHand->Name(), "LeftHand");
  EXPECT_EQ(g->rightHand->Name(), "RightHand");
  EXPECT_EQ(g->scoreText->text, "0");
  // Outside the editor the touch polling makes the moves; the zones are off.
  EXPECT_FALSE(g->tapLeft->ActiveSelf());
  EXPECT_FALSE(g->tapRight->ActiveSelf());
  EXPECT_EQ(g->tapLeft->GetComponent<Game::Tap>()->side, CGame::Left);
  EXPECT_EQ(g->tapRight->GetComponent<Game::Tap>()->side, CGame::Right);
  EXPECT_NE(g->tapLeft->GetComponent<engine::BoxCollider2D>(), nullptr);
  // The scenery is drawn behind the world.
  EXPECT_LT(engine::Canvas::Of(g->background->GetGameObject())->sortingOrder, 0);
  EXPECT_EQ(g->background->sprite->name, "field_background");
  EXPECT_EQ(g->sun->sprite->name, "field_sun");

  engine::Camera* camera = engine::Camera::Main();
  ASSERT_NE(camera, nullptr);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 9.6f);

  // The character at its row, on the left of the stem, with the normal look and its animator.
  Game::Character* c = character();
  EXPECT_NEAR(c->GetTransform().Position().x, -2.1f, 1e-5f);
  EXPECT_NEAR(c->GetTransform().Position().y, mainstay()->GetTransform().Position().y, 1e-5f);
  EXPECT_TRUE(c->characterSprite->ActiveSelf());
  EXPECT_FALSE(c->characterScaredSprite->ActiveSelf());
  EXPECT_EQ(c->characterSprite->Parent(), &c->GetGameObject());
  auto* animator = c->GetComponent<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  ASSERT_FALSE(animator->History().empty());
  // The controller's set-up played the respawn first.
  EXPECT_EQ(animator->History().front(), "ZobrinRespawn");

  ASSERT_EQ(mainstay()->Segments().size(), 15u);
  EXPECT_EQ(mainstay()->Segments()[0]->GetComponent<engine::SpriteRenderer>()->sprite->name.rfind("field_segment", 0),
            0u);

  Game::BottomThreat* threat = Game::BottomThreat::Find();
  EXPECT_FLOAT_EQ(threat->GetTransform().LocalPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(threat->GetTransform().LocalPosition().y, -14.68f);
  EXPECT_EQ(threat->GetComponent<engine::SpriteRenderer>()->sprite->name, "field_bottom_threat");

  Game::GameOver* go = gameOver();
  for (GameObject* panel : {go->revivePanel, go->statsPanel, go->proposalPanel, go->toast}) {
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->ActiveSelf()) << panel->Name();
  }
  for (engine::Text* label : {go->reviveEvaluationText, go->reviveText, go->toastText, go->bestTitleText, go->bestText,
                              go->scoreTitleText, go->scoreText, go->evaluationText, go->shareText, go->proposalText,
                              go->declineText, go->acceptText})
    EXPECT_NE(label, nullptr);
  ASSERT_NE(go->acceptProposalButton, nullptr);
  EXPECT_EQ(go->acceptProposalButton->Name(), "AcceptButton");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// Every button of the flow exists once, under its panel, and is bound.
TEST_F(ScenesTest, EveryGameOverButtonIsNamedAndBound) {
  StartGame();
  Game::GameOver* go = gameOver();
  struct Case {
    const char* button;
    GameObject* panel;
  };
  for (const Case& c : {Case{"ReviveButton", go->revivePanel}, Case{"NoReviveButton", go->revivePanel},
                        Case{"AcceptButton", go->proposalPanel}, Case{"DeclineButton", go->proposalPanel},
                        Case{"ShareButton", go->statsPanel}, Case{"ReplayButton", go->statsPanel},
                        Case{"HomeButton", go->statsPanel}}) {
    c.panel->SetActive(true);
    EXPECT_EQ(CountNamed(c.button), 1) << c.button;
    GameObject* object = Named(c.button);
    ASSERT_NE(object, nullptr) << c.button;
    auto* button = object->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << c.button;
    EXPECT_TRUE(static_cast<bool>(button->onClick)) << c.button;
    EXPECT_NE(button->targetImage, nullptr) << c.button;
    c.panel->SetActive(false);
  }
}

// The play scene on recording services, so that a press can be traced to the handler behind it.
class GameSceneOnFakesTest : public ScenesTest, protected testing_support::FakePlayServices {
 protected:
  void SetUp() override {
    ScenesTest::SetUp();
    InstallPlayServices();
    engine::SceneManager::LoadSceneNow(CGame::SceneGame);
    backend->Step(1, Frame);
  }
};

// Each button, pressed on its panel after a game over, runs its own handler: exactly the
// service calls that handler makes, in its order.
TEST_F(GameSceneOnFakesTest, EveryGameOverButtonRunsItsOwnHandler) {
  LoseByTouch();
  ASSERT_TRUE(game()->IsGameOver());
  Game::GameOver* go = gameOver();
  using Calls = std::vector<std::string>;
  struct Case {
    const char* button;
    GameObject* panel;
    Calls calls;
  };
  // Replay last: it starts a new game, where a touch would be a move.
  const Case cases[] = {
      {"ReviveButton", go->revivePanel, Calls{"ShowRewardedAd"}},
      {"NoReviveButton", go->revivePanel, Calls{"PlayMenuSound", "ShowVideoAd", "ShouldShowProposal SHARE_GAME"}},
      {"AcceptButton", go->proposalPanel, Calls{"ProposalAccepted"}},
      {"DeclineButton", go->proposalPanel, Calls{"ProposalDeclined"}},
      {"ShareButton", go->statsPanel, Calls{"ShareScore"}},
      {"HomeButton", go->statsPanel, Calls{"PlayMenuSound", "UnPauseMainTheme", "LoadMenu"}},
      {"ReplayButton", go->statsPanel, Calls{"UnPauseMainTheme", "ResetScore"}},
  };
  for (const Case& c : cases) {
    for (GameObject* panel : {go->revivePanel, go->proposalPanel, go->statsPanel}) panel->SetActive(panel == c.panel);
    calls.calls.clear();
    Touch(c.button);
    EXPECT_EQ(calls.calls, c.calls) << c.button;
  }
  EXPECT_FALSE(game()->IsGameOver());
}

// A touch on either half moves the character there and lowers the stem by one row, in the
// frame in which the finger goes down.
TEST_F(ScenesTest, TouchOnEachHalfMovesTheStem) {
  StartGame();
  struct Case {
    float x;
    const char* side;
  };
  const float width = static_cast<float>(engine::Application::ScreenWidth());
  int score = 0;
  for (const Case& c : {Case{100, "LEFT"}, Case{width - 100, "RIGHT"}, Case{width * 0.5f, "RIGHT"},
                        Case{width * 0.5f - 1, "LEFT"}}) {
    SetRow(7, CGame::None);
    SetRow(8, CGame::None);
    GameObject* comingDown = mainstay()->Segments()[8];
    const float rowY = comingDown->GetTransform().LocalPosition().y;
    backend->TouchDown(77, {c.x, 1500});
    backend->Step(1, Frame);
    EXPECT_EQ(mainstay()->Segments()[7], comingDown) << c.x;
    EXPECT_NEAR(comingDown->GetTransform().LocalPosition().y, rowY - CGame::SegmentHeightUnits, 1e-4f);
    EXPECT_EQ(Score(), ++score) << c.x;
    EXPECT_EQ(game()->scoreText->text, std::to_string(score));
    const float x = character()->GetTransform().Position().x;
    EXPECT_NEAR(x, std::string(c.side) == "LEFT" ? -2.1f : 2.1f, 1e-5f) << c.x;
    backend->TouchUp(77, {c.x, 1500});
    backend->Step(1, Frame);
  }
  // The first touch started the clock and hid the hints.
  EXPECT_TRUE(game()->IsStarted());
  EXPECT_FALSE(game()->leftHand->ActiveSelf());
}

TEST_F(ScenesTest, LosingShowsTheStatsPanelWithTheScore) {
  StartGame();
  MoveBy(CGame::Right);
  MoveBy(CGame::Left);
  LoseByTouch();
  Game::GameOver* go = gameOver();
  // No rewarded ad is ready this early, and no interstitial is due after one game.
  ASSERT_TRUE(go->statsPanel->ActiveSelf());
  EXPECT_FALSE(go->revivePanel->ActiveSelf());
  EXPECT_FALSE(go->proposalPanel->ActiveSelf());
  EXPECT_EQ(go->scoreText->text, "2");
  EXPECT_EQ(go->bestText->text, "2");
  EXPECT_EQ(go->scoreTitleText->text, "Score");
  EXPECT_EQ(go->bestTitleText->text, "Best");
  EXPECT_EQ(go->shareText->text, "Share");
  EXPECT_EQ(go->evaluationText->text, "New High Score!!!");
  // The play label goes with the hand-over.
  EXPECT_FALSE(game()->scoreText->GetGameObject().ActiveSelf());
  // Taps on the panel's backdrop do not reach the play field.
  TouchAt({LeftX(), 300});
  EXPECT_TRUE(go->statsPanel->ActiveSelf());
  EXPECT_EQ(Score(), 2);
}

TEST_F(ScenesTest, ReplayStartsANewGame) {
  StartGame();
  MoveBy(CGame::Left);
  LoseByTouch();
  ContinueToStats();
  Touch("ReplayButton");
  Game::GameOver* go = gameOver();
  EXPECT_FALSE(go->statsPanel->ActiveSelf());
  EXPECT_FALSE(game()->IsGameOver());
  EXPECT_FALSE(game()->IsStarted());
  EXPECT_EQ(Score(), 0);
  EXPECT_EQ(game()->scoreText->text, "0");
  EXPECT_TRUE(game()->scoreText->GetGameObject().ActiveSelf());
  EXPECT_TRUE(game()->leftHand->ActiveSelf());
  EXPECT_TRUE(game()->rightHand->ActiveSelf());
  MoveBy(CGame::Right);
  EXPECT_EQ(Score(), 1);
}

TEST_F(ScenesTest, HomeReturnsToTheMenu) {
  StartGame();
  LoseByTouch();
  ContinueToStats();
  Touch("HomeButton");
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), CGame::SceneMenu);
  backend->Step(1, Frame);
  EXPECT_EQ(game(), nullptr);
  EXPECT_NE(Named("Play"), nullptr);
  // And the play button leads back into a game.
  Touch("Play");
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), CGame::SceneGame);
}

// With the house network's rewarded ad loaded, the revive panel comes first; watching the ad to
// its end continues the same game with 4 s on the clock, and the next loss offers no revive.
TEST_F(ScenesTest, WatchingTheReviveAdContinuesTheGame) {
  StartApp();
  StepSeconds(2.5f);
  Touch("Play");
  backend->Step(1, Frame);
  for (int i = 0; i < 3; ++i) MoveBy(i % 2 ? CGame::Left : CGame::Right);
  LoseByTouch();
  Game::GameOver* go = gameOver();
  ASSERT_TRUE(go->revivePanel->ActiveSelf());
  EXPECT_EQ(go->reviveText->text, "REVIVE?");
  EXPECT_EQ(go->reviveEvaluationText->text.rfind("3!  ", 0), 0u);

  Touch("ReviveButton");
  engine::GameObject* ad = Named("HouseAdCanvas");
  ASSERT_NE(ad, nullptr);
  // The ad covers the panel: a touch on the panel's button does nothing now (touched at its
  // lower-left corner, clear of where the ad's own close button comes).
  engine::Rect noRevive = Named("NoReviveButton")->GetComponent<engine::Image>()->ScreenRect();
  TouchAt({noRevive.x + noRevive.width * 0.1f, noRevive.y + noRevive.height * 0.9f});
  EXPECT_TRUE(go->revivePanel->ActiveSelf());
  ASSERT_TRUE(backend->StepUntil([&] { return !go->revivePanel->ActiveSelf(); }, 60 * 20, Frame));
  EXPECT_FALSE(game()->IsGameOver());
  EXPECT_EQ(Score(), 3);
  EXPECT_EQ(game()->scoreText->text, "3");
  EXPECT_FLOAT_EQ(game()->ReachTime(), CGame::ReviveReachTime);
  // Placed at 0.8 of the clock: -15.18 + 0.2 * 5.76 + 0.5.
  EXPECT_NEAR(Game::BottomThreat::Find()->GetTransform().LocalPosition().y, -13.528f, 1e-4f);

  LoseByTouch();
  EXPECT_FALSE(go->revivePanel->ActiveSelf());
  EXPECT_TRUE(go->statsPanel->ActiveSelf() || go->proposalPanel->ActiveSelf());
}

engine::AudioSource* MainTheme() {
  GameObject* theme = GameObject::Find("MainTheme");
  return theme ? theme->GetComponent<engine::AudioSource>() : nullptr;
}

enum class PauseWay { BackKey, HudButton, FocusLost };

void PrintTo(PauseWay way, std::ostream* os) {
  *os << (way == PauseWay::BackKey ? "BackKey" : way == PauseWay::HudButton ? "HudButton" : "FocusLost");
}

class PauseTest : public ScenesTest, public ::testing::WithParamInterface<PauseWay> {
 public:
  void Back() {
    backend->KeyDown(engine::KeyCode::Escape);
    backend->Step(1, Frame);
  }
  void LoseFocus() {
    engine::Application::OnFocusChanged(false);
    backend->Step(1, Frame);
  }
  void PauseBy(PauseWay way) {
    if (way == PauseWay::BackKey) Back();
    if (way == PauseWay::HudButton) Touch("PauseButton");
    if (way == PauseWay::FocusLost) LoseFocus();
  }
};

// Each way of pausing a run stops the clock and the music, shows the pause panel and keeps
// taps off the stem; the back key and the resume button both go on with the same game.
TEST_P(PauseTest, ARunPausesAndResumes) {
  StartGame();
  MoveBy(CGame::Left);
  StepSeconds(0.5f);
  ASSERT_TRUE(MainTheme()->IsPlaying());
  PauseBy(GetParam());
  ASSERT_TRUE(game()->IsPaused());
  EXPECT_TRUE(game()->pausePanel->ActiveSelf());
  EXPECT_FALSE(game()->pauseButton->ActiveSelf());
  EXPECT_TRUE(MainTheme()->IsPaused());
  const float reach = game()->ReachTime();
  StepSeconds(2.0f);
  EXPECT_FLOAT_EQ(game()->ReachTime(), reach);
  // The panel takes the touch; the stem stays.
  TouchAt({LeftX(), static_cast<float>(engine::Application::ScreenHeight()) * 0.75f});
  EXPECT_EQ(Score(), 1);
  // Focus coming back leaves the choice to the player.
  engine::Application::OnFocusChanged(true);
  backend->Step(1, Frame);
  EXPECT_TRUE(game()->IsPaused());

  Back();
  EXPECT_FALSE(game()->IsPaused());
  EXPECT_FALSE(game()->pausePanel->ActiveSelf());
  EXPECT_TRUE(game()->pauseButton->ActiveSelf());
  EXPECT_TRUE(MainTheme()->IsPlaying());
  StepSeconds(0.5f);
  EXPECT_LT(game()->ReachTime(), reach - 0.4f);

  PauseBy(GetParam());
  ASSERT_TRUE(game()->IsPaused());
  Touch("ResumeButton");
  EXPECT_FALSE(game()->IsPaused());
  MoveBy(CGame::Right);
  EXPECT_EQ(Score(), 2);
}

INSTANTIATE_TEST_SUITE_P(Ways, PauseTest,
                         ::testing::Values(PauseWay::BackKey, PauseWay::HudButton, PauseWay::FocusLost));

// Before the first tap a game pauses too (home is one press away); after the game is over
// nothing pauses: the revive, offer and results panels keep their own rules.
TEST_F(PauseTest, WaitingPausesAndGameOverPanelsDoNot) {
  StartGame();
  Back();
  ASSERT_TRUE(game()->IsPaused());
  Back();
  EXPECT_FALSE(game()->IsPaused());
  EXPECT_TRUE(game()->leftHand->ActiveSelf());

  LoseByTouch();
  EXPECT_FALSE(game()->pauseButton->ActiveSelf());
  Back();
  LoseFocus();
  EXPECT_FALSE(game()->IsPaused());
  EXPECT_FALSE(game()->pausePanel->ActiveSelf());
  EXPECT_TRUE(gameOver()->statsPanel->ActiveSelf() || gameOver()->revivePanel->ActiveSelf() ||
              gameOver()->proposalPanel->ActiveSelf());
}

// Home on the pause panel leaves the game for the menu, with the music on again.
TEST_F(PauseTest, HomeFromThePauseGoesToTheMenu) {
  StartGame();
  MoveBy(CGame::Left);
  Back();
  Touch("PauseHomeButton");
  backend->Step(1, Frame);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), CGame::SceneMenu);
  EXPECT_TRUE(MainTheme()->IsPlaying());
  // The store keeps no score of the game left behind.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Constants::CKey::BestScore, 0), 0);
}

// The line that teaches the clock shows in the first game ever, goes with its first tap and
// never comes back: not on replay, not for a player who scored before.
TEST_F(ScenesTest, FirstGameHintShowsOnceInTheFirstGameEver) {
  StartGame();
  ASSERT_TRUE(game()->firstGameHint->ActiveSelf());
  EXPECT_EQ(Named("FirstGameHintText")->GetComponent<engine::Text>()->text,
            "Tap left or right. Don't let the water reach you!");
  MoveBy(CGame::Left);
  EXPECT_FALSE(game()->firstGameHint->ActiveSelf());
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Constants::CKey::FirstGameHintShown, 0), 1);
  LoseByTouch();
  ContinueToStats();
  Touch("ReplayButton");
  EXPECT_TRUE(game()->leftHand->ActiveSelf());
  EXPECT_FALSE(game()->firstGameHint->ActiveSelf());
}

TEST_F(ScenesTest, FirstGameHintIsNotShownToAPlayerWhoScoredBefore) {
  engine::PlayerPrefs::SetInt(Constants::CKey::TotalScore, 12);
  StartGame();
  EXPECT_TRUE(game()->leftHand->ActiveSelf());
  EXPECT_FALSE(game()->firstGameHint->ActiveSelf());
}

// The flood glows red while the character is scared, and stops when the game ends.
TEST_F(ScenesTest, ThreatWarnsWhileTheCharacterIsScared) {
  StartGame();
  Game::BottomThreat* threat = Game::BottomThreat::Find();
  MoveBy(CGame::Left);
  StepSeconds(2.0f);
  EXPECT_FALSE(threat->IsWarning());
  EXPECT_FALSE(threat->warningGlow->GetGameObject().ActiveSelf());
  ASSERT_TRUE(backend->StepUntil([&] { return game()->ReachTime() < 1.75f; }, 600, Frame));
  EXPECT_TRUE(threat->IsWarning());
  EXPECT_TRUE(threat->warningGlow->GetGameObject().ActiveInHierarchy());
  const float a0 = threat->warningGlow->color.a;
  StepSeconds(0.15f);
  EXPECT_NE(threat->warningGlow->color.a, a0);  // it pulses
  ASSERT_TRUE(backend->StepUntil([&] { return game()->IsGameOver(); }, 600, Frame));
  EXPECT_FALSE(threat->warningGlow->GetGameObject().ActiveSelf());
}

// On a freshly grown stem (every game starts on one) the hints never sit on a spike (world and
// canvas line up the same way on every screen shape): a row's spikes reach about 1.15 units above and below its middle, from the
// stem's edge out to 4.65 units on their side.
TEST_F(ScenesTest, HintHandsNeverSitOnASpike) {
  StartGame();
  const engine::Camera* camera = engine::Camera::Main();
  for (int round = 0; round < 20; ++round) {
    mainstay()->Grow();
    backend->Step(1, Frame);
    for (GameObject* segment : mainstay()->Segments()) {
      const std::string& side = segment->GetComponent<Game::Segment>()->obstaclePosition;
      if (side == CGame::None) continue;
      const engine::Vector3 c = segment->GetTransform().Position();
      const float inner = side == CGame::Left ? -1.0f : 1.0f, outer = side == CGame::Left ? -4.65f : 4.65f;
      const engine::Vector2 a = camera->WorldToScreen({std::min(inner, outer), c.y + 1.15f, 0});
      const engine::Vector2 b = camera->WorldToScreen({std::max(inner, outer), c.y - 1.15f, 0});
      for (GameObject* hand : {game()->leftHand, game()->rightHand}) {
        engine::Rect r = hand->GetComponent<engine::Image>()->ScreenRect();
        const bool apart = r.x + r.width <= a.x || r.x >= b.x || r.y + r.height <= a.y || r.y >= b.y;
        EXPECT_TRUE(apart) << hand->Name() << " on the spike of the row at " << c.y;
      }
    }
  }
}

// Every move is felt: the score pops, the stem gives a thunk and chips fly, all settling within
// half a second; the move itself is already done in the frame of the touch.
TEST_F(ScenesTest, AMoveIsFeltAndSettles) {
  StartGame();
  Game::PlayEffects* fx = game()->effects;
  SetRow(7, CGame::None);
  SetRow(8, CGame::None);
  backend->TouchDown(0, {RightX(), 500});
  backend->Step(1, Frame);
  EXPECT_GT(character()->GetTransform().Position().x, 0.0f);
  EXPECT_EQ(Score(), 1);
  backend->TouchUp(0, {RightX(), 500});
  backend->Step(1, Frame);
  EXPECT_GT(fx->scorePill->GetTransform().LocalScale().x, 1.05f);
  EXPECT_LT(fx->stem->GetTransform().LocalPosition().y, -0.01f);
  EXPECT_GT(fx->FlyingChips(), 0);
  StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(fx->scorePill->GetTransform().LocalScale().x, 1.0f);
  EXPECT_FLOAT_EQ(fx->stem->GetTransform().LocalPosition().y, 0.0f);
  EXPECT_EQ(fx->FlyingChips(), 0);
}

class DeathTest : public ScenesTest, public ::testing::WithParamInterface<bool> {};

// A death flashes and shakes the screen; an obstacle that hit is drawn over the character until
// the next game, a time-out brings nothing forward.
TEST_P(DeathTest, ADeathFlashesShakesAndShowsTheObstacle) {
  const bool timeOut = GetParam();
  StartGame();
  Game::PlayEffects* fx = game()->effects;
  const int characterOrder = character()->characterSprite->GetComponent<engine::SpriteRenderer>()->sortingOrder;
  if (timeOut) {
    MoveBy(CGame::Left);
    ASSERT_TRUE(backend->StepUntil([&] { return game()->IsGameOver(); }, 600, Frame));
  } else {
    SetRow(7, CGame::None);
    SetRow(8, CGame::Left);
    TouchAt({LeftX(), 500});
    ASSERT_TRUE(game()->IsGameOver());
  }
  EXPECT_TRUE(fx->hitFlash->GetGameObject().ActiveSelf());
  EXPECT_TRUE(fx->IsShaking());
  int inFront = 0;
  for (GameObject* segment : mainstay()->Segments())
    inFront += segment->GetComponent<engine::SpriteRenderer>()->sortingOrder > characterOrder ? 1 : 0;
  EXPECT_EQ(inFront, timeOut ? 0 : 1);
  StepSeconds(0.45f);
  EXPECT_FALSE(fx->hitFlash->GetGameObject().ActiveSelf());
  EXPECT_FALSE(fx->IsShaking());
  const engine::Vector3 camera = engine::Camera::Main()->GetTransform().Position();
  EXPECT_EQ(camera.x, 0.0f);
  EXPECT_EQ(camera.y, 0.0f);
  StepSeconds(0.2f);
  ContinueToStats();
  Touch("ReplayButton");
  for (GameObject* segment : mainstay()->Segments())
    EXPECT_LT(segment->GetComponent<engine::SpriteRenderer>()->sortingOrder, characterOrder);
}

INSTANTIATE_TEST_SUITE_P(ByObstacleAndByTime, DeathTest, ::testing::Bool());

struct ThemeCase {
  int theme;
  const char* background;
  const char* segment;
  float sunX;
  float threatAlpha;
};

void PrintTo(const ThemeCase& c, std::ostream* os) { *os << c.background; }

class ThemeTest : public ScenesTest, public ::testing::WithParamInterface<ThemeCase> {};

// The theme chosen in the store dresses the play scene: Field with a see-through flood and the
// sun where the scene put it, Desert with an opaque storm and the sun mirrored.
TEST_P(ThemeTest, ThemeDressesThePlayScene) {
  const ThemeCase& c = GetParam();
  engine::PlayerPrefs::SetInt(Constants::CKey::Content, c.theme);
  StartGame();
  EXPECT_EQ(game()->background->sprite->name, c.background);
  EXPECT_NEAR(game()->sun->GetTransform().Position().x, c.sunX, 1e-3f);
  auto* threat = Game::BottomThreat::Find()->GetComponent<engine::SpriteRenderer>();
  EXPECT_FLOAT_EQ(threat->color.a, c.threatAlpha);
  bool segmentFound = false;
  for (GameObject* segment : mainstay()->Segments())
    segmentFound |= segment->GetComponent<engine::SpriteRenderer>()->sprite->name == c.segment;
  EXPECT_TRUE(segmentFound);
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemeTest,
                         ::testing::Values(ThemeCase{0, "field_background", "field_segment", -330, 0.7f},
                                           ThemeCase{1, "desert_background", "desert_segment", 330, 1.0f}));

// The clock's two ends: at a full clock the threat's front shows just above the bottom of the
// screen, below the character; at an empty one it has risen over the character's feet.
TEST_F(ScenesTest, ThreatRisesFromTheBottomToTheCharacter) {
  StartGame();
  Game::BottomThreat* threat = Game::BottomThreat::Find();
  auto* renderer = threat->GetComponent<engine::SpriteRenderer>();
  const float characterY = character()->GetTransform().Position().y;
  const float feet = characterY - CGame::CharacterHeightUnits * 0.5f;
  const float screenBottom = -engine::Camera::Main()->orthographicSize;

  threat->Move(1.0f);
  engine::Rect full = renderer->WorldRect();
  const float fullTop = full.y + full.height;
  EXPECT_NEAR(full.height, CGame::ThreatHeightUnits, 1e-4f);
  EXPECT_GT(fullTop, screenBottom + 0.5f);
  EXPECT_LT(fullTop, screenBottom + 1.5f);
  EXPECT_LT(full.y, screenBottom - 5.0f);

  threat->Move(0.0f);
  engine::Rect empty = renderer->WorldRect();
  const float emptyTop = empty.y + empty.height;
  EXPECT_GT(emptyTop, feet + 0.5f);
  EXPECT_LT(emptyTop, characterY);
  // Still filled down past the bottom of the screen.
  EXPECT_LT(empty.y, screenBottom);
  // Drawn in front of the stem and the character.
  EXPECT_GT(renderer->sortingOrder, character()->characterSprite->GetComponent<engine::SpriteRenderer>()->sortingOrder);
}

}  // namespace
}  // namespace scenes_tests
