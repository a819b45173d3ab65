#include "src/tools/AutoPlayer.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <utility>

#include "engine/core/FrameSchedule.hpp"
#include "engine/core/Lifetime.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/EventSystem.hpp"
#include "kits/ads/HouseAdOverlay.hpp"
#include "src/constants/CGame.hpp"
#include "src/game/Game.hpp"
#include "src/game/GameOver.hpp"
#include "src/game/Mainstay.hpp"
#include "src/game/Segment.hpp"
#include "src/modules/Module.hpp"

namespace Tools {
namespace {

using Constants::CGame;
using Clock = std::chrono::steady_clock;

// Reaction times on screens other than play, in game seconds.
constexpr float MinLookTime = 0.5f;
constexpr float MaxLookTime = 1.0f;
// How long a pressed revive may take to bring up its ad before the bot declines instead.
constexpr float ReviveGiveUpTime = 2.0f;
// How often the bot looks again at a screen it has already acted on.
constexpr float RetryTime = 1.0f;
constexpr float AdCheckTime = 0.25f;
constexpr float ScaredReachTime = CGame::ScareThreshold * CGame::InitialReachTime;

struct State {
  bool enabled = false;
  bool done = false;
  bool clockStarted = false;
  bool teardownRegistered = false;
  AutoPlayer::Options options;
  AutoPlayer::Stats stats;
  long long firstFrame = 0;
  Clock::time_point wallStart;
  // The bot's look at the menu ends then in wall time (TakeLookEnd).
  Clock::time_point lookEndsAt{};
};

State& S() {
  static State state;
  return state;
}

// Frames and wall time up to now.
void UpdateTimes(State& s) {
  if (!s.clockStarted) return;
  s.stats.frames = engine::Time::FrameCount() - s.firstFrame;
  s.stats.wallSeconds = std::chrono::duration<double>(Clock::now() - s.wallStart).count();
}

float Uniform(float min, float max) {
  constexpr int Steps = 10000;
  return min + (max - min) * static_cast<float>(engine::Random::Between(0, Steps)) / Steps;
}

bool Chance(float probability) { return Uniform(0.0f, 1.0f) < probability; }

const std::string& Coin() { return engine::Random::Between(0, 1) == 0 ? CGame::Left : CGame::Right; }

engine::GameObject* FindDescendant(engine::GameObject& root, const std::string& name) {
  for (const auto& child : root.Children()) {
    if (child->Name() == name) return child.get();
    if (engine::GameObject* found = FindDescendant(*child, name)) return found;
  }
  return nullptr;
}

bool IsShown(const engine::GameObject* panel) { return panel && panel->ActiveInHierarchy(); }

}  // namespace

void AutoPlayer::Enable(const Options& options) {
  State& s = S();
  s.enabled = true;
  s.done = false;
  s.clockStarted = false;
  s.options = options;
  s.stats = {};
  s.lookEndsAt = {};
  if (!s.teardownRegistered) {
    s.teardownRegistered = true;
    // The bot belongs to one run of the app; a restart under the test harness forgets it.
    engine::Lifetime::OnTeardown([] {
      S() = State{};
    });
  }
}

void AutoPlayer::Disable() {
  const bool registered = S().teardownRegistered;
  S() = State{};
  S().teardownRegistered = registered;
}

bool AutoPlayer::IsEnabled() { return S().enabled; }
const AutoPlayer::Options& AutoPlayer::GetOptions() { return S().options; }
bool AutoPlayer::IsDone() { return S().done; }

AutoPlayer::Stats AutoPlayer::Summary() {
  State& s = S();
  if (!s.done) UpdateTimes(s);
  return s.stats;
}

int AutoPlayer::Stats::Best() const { return scores.empty() ? 0 : *std::max_element(scores.begin(), scores.end()); }

double AutoPlayer::Stats::Mean() const {
  return scores.empty() ? 0.0 : static_cast<double>(points) / static_cast<double>(scores.size());
}

std::string AutoPlayer::SummaryLine() {
  const Stats stats = Summary();
  std::string scores;
  for (int score : stats.scores) scores += (scores.empty() ? "" : " ") + std::to_string(score);
  char rest[200];
  std::snprintf(rest, sizeof rest, ", best %d, mean %.1f, revives %d, ads %d, frames %lld, wall %.2f s", stats.Best(),
                stats.Mean(), stats.revives, stats.adsShown, stats.frames, stats.wallSeconds);
  return "autoplay: games " + std::to_string(stats.games) + ", points " + std::to_string(stats.points) + ", scores " +
         (scores.empty() ? "-" : scores) + rest;
}

Clock::time_point AutoPlayer::TakeLookEnd() { return std::exchange(S().lookEndsAt, Clock::time_point{}); }

void AutoPlayer::Start() {
  // The bot is created last in its scene, so everything it looks at exists.
  _game = Game::Game::Find();
  _gameOver = Game::GameOver::Find();
  _mainstay = Game::Mainstay::Find();
}

void AutoPlayer::Update() {
  State& s = S();
  if (!s.enabled || s.done) return;
  // The bot's waits run on frame time.
  engine::FrameSchedule::RequestFrame();
  if (!s.clockStarted) {
    s.clockStarted = true;
    s.firstFrame = engine::Time::FrameCount();
    s.wallStart = Clock::now();
  }
  const Situation now = Observe();
  if (now != _situation) {
    Enter(now);
    if (s.done) return;
  } else {
    _timer -= engine::Time::DeltaTime();
  }
  if (_timer > 0) return;
  Act(now);
}

AutoPlayer::Situation AutoPlayer::Observe() {
  // An ad covers everything; nothing under it can be pressed.
  if (AdShowing()) return Situation::Ad;
  if (!_game) return engine::GameObject::Find("Play") ? Situation::Menu : Situation::None;
  if (_gameOver) {
    if (IsShown(_gameOver->revivePanel)) return Situation::Revive;
    if (IsShown(_gameOver->proposalPanel)) return Situation::Offer;
    if (IsShown(_gameOver->statsPanel)) return Situation::Stats;
  }
  if (_game->IsPaused()) return Situation::Paused;
  return _game->IsGameOver() ? Situation::HandOver : Situation::Play;
}

void AutoPlayer::Enter(Situation situation) {
  _situation = situation;
  _timer = Uniform(MinLookTime, MaxLookTime);
  _enteredAt = Clock::now();
  _lookTime = _timer;
  switch (situation) {
    case Situation::Play:
      // Back in play after the rewarded ad: the same game goes on.
      if (_rewardedAdSeen) ++S().stats.revives;
      else _countedThisGame = false;
      _rewardedAdSeen = false;
      _watchingRewarded = false;
      _timer = Uniform(S().options.minDelay, S().options.maxDelay);
      break;
    case Situation::Stats: {
      _watchingRewarded = false;
      _rewardedAdSeen = false;
      if (_countedThisGame) break;
      // A game ends on the stats panel; a revive before it belongs to the same game.
      _countedThisGame = true;
      State& s = S();
      const int score = Modules::Module::GetStatistics()->GetCurrentScore();
      ++s.stats.games;
      s.stats.points += score;
      s.stats.scores.push_back(score);
      if (s.options.games > 0 && s.stats.games >= s.options.games) {
        UpdateTimes(s);
        s.done = true;
      }
      break;
    }
    case Situation::Ad:
      _timer = AdCheckTime;
      ++S().stats.adsShown;
      if (_watchingRewarded) _rewardedAdSeen = true;
      break;
    case Situation::Revive:
      break;
    default:
      _watchingRewarded = false;
      break;
  }
}

void AutoPlayer::Act(Situation situation) {
  _timer = RetryTime;
  switch (situation) {
    case Situation::Menu:
      // The play scene's art is being made while the menu shows; a person would not have
      // pressed before the look's time had passed in real time either.
      if (PressButton("Play"))
        S().lookEndsAt =
            _enteredAt + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(_lookTime));
      break;
    case Situation::Play:
      Move();
      break;
    case Situation::Revive:
      if (_watchingRewarded) {
        // The revive was pressed but no ad came: decline as a player would.
        _watchingRewarded = false;
        PressButton("NoReviveButton");
      } else if (Chance(S().options.reviveRate)) {
        _watchingRewarded = PressButton("ReviveButton");
        _timer = ReviveGiveUpTime;
      } else {
        PressButton("NoReviveButton");
      }
      break;
    case Situation::Paused:
      // The window lost its focus under the demo: play on.
      PressButton("ResumeButton");
      break;
    case Situation::Offer:
      PressButton("DeclineButton");
      break;
    case Situation::Stats:
      PressButton("ReplayButton");
      break;
    case Situation::Ad:
      _timer = AdCheckTime;
      // A rewarded ad is watched to the end (only that earns the revive); an interstitial is
      // skipped as soon as it offers its close button.
      if (!_watchingRewarded) {
        engine::GameObject* close = _overlay ? _overlay->CloseButton() : nullptr;
        if (close && close->ActiveInHierarchy()) engine::EventSystem::Press(*close);
      }
      break;
    case Situation::HandOver:
    case Situation::None:
      _timer = 0;
      break;
  }
}

void AutoPlayer::Move() {
  const Options& options = S().options;
  _timer = Uniform(options.minDelay, options.maxDelay);
  if (!_mainstay) return;
  const std::vector<engine::GameObject*>& segments = _mainstay->Segments();
  constexpr std::size_t Row = CGame::UpperSegmentsCount;
  if (segments.size() <= Row + 1) return;
  // The character's own row, and the one that comes down onto it with the move.
  auto blocked = [&](const std::string& side) {
    for (std::size_t i : {Row, Row + 1})
      if (segments[i]->GetComponent<Game::Segment>()->obstaclePosition == side) return true;
    return false;
  };
  const bool leftBlocked = blocked(CGame::Left);
  const bool rightBlocked = blocked(CGame::Right);
  // A hurried player errs more often.
  const bool scared = _game->ReachTime() < ScaredReachTime;
  const bool error = Chance(options.errorRate * (scared ? 2.0f : 1.0f));
  const std::string* side = &Coin();
  if (error) {
    if (leftBlocked) side = &CGame::Left;
    else if (rightBlocked) side = &CGame::Right;
  } else if (leftBlocked != rightBlocked) {
    side = leftBlocked ? &CGame::Right : &CGame::Left;
  }
  _game->OnTap(*side);
}

bool AutoPlayer::AdShowing() {
  if (!_overlay) {
    engine::GameObject* object = engine::GameObject::Find(kits::ads::HouseAdOverlay::ObjectName);
    if (object) _overlay.Reset(object->GetComponent<kits::ads::HouseAdOverlay>());
  }
  return _overlay && _overlay->IsShown();
}

bool AutoPlayer::PressButton(const std::string& name) {
  engine::GameObject* object = nullptr;
  if (_gameOver) object = FindDescendant(_gameOver->GetGameObject(), name);
  if (!object) object = engine::GameObject::Find(name);
  return object && engine::EventSystem::Press(*object);
}

}  // namespace Tools
