#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"

namespace kits::ads {
class HouseAdOverlay;
}

namespace Game {
class Game;
class GameOver;
class Mainstay;
}  // namespace Game

namespace Tools {

// A bot that plays like a person, for the demo, benchmarks and soak runs. It looks at the stem,
// taps the safe side through Game::OnTap after a human reaction time, and now and then errs, so
// games end. Between games it uses the panels' buttons as a player would (through the event
// system, so the real flow runs): it sometimes watches the revive ad, skips interstitials once
// they can be closed, declines offers and replays. In the menu it presses "Play".
//
// Enabled for the whole run before the first scene loads; the scenes then add one to each scene.
// Its randomness comes from the engine's shared generator, so a seeded run repeats exactly.
class AutoPlayer : public engine::Component {
 public:
  struct Options {
    // Finished games (each ending on the stats panel) after which the bot stops; 0: never.
    int games = 0;
    // Share of moves made to the blocked side; doubled while the character is scared.
    float errorRate = 0.03f;
    // Game seconds between two moves, drawn uniformly.
    float minDelay = 0.12f;
    float maxDelay = 0.35f;
    // Share of offered revives taken by watching the rewarded ad.
    float reviveRate = 0.5f;
  };
  struct Stats {
    int games = 0;
    long long points = 0;
    std::vector<int> scores;  // each finished game's final score, in order
    int revives = 0;          // games continued after a watched rewarded ad
    int adsShown = 0;         // ads that came up, rewarded or not
    long long frames = 0;
    double wallSeconds = 0;

    int Best() const;
    double Mean() const;
  };

  // Before the scene that should have a bot loads. Starts a new summary.
  static void Enable(const Options& options);
  static void Disable();
  static bool IsEnabled();
  static const Options& GetOptions();
  // The set number of games has been played; the bot rests on the stats panel.
  static bool IsDone();
  // Games finished, their points, and the frames and wall-clock seconds since the bot's first
  // frame (up to the end of the last game once done).
  static Stats Summary();
  // One line for the console: "autoplay: games 3, points 75, scores 20 41 14, best 41, mean 25.0,
  // revives 1, ads 3, frames 40210, wall 0.84 s".
  static std::string SummaryLine();
  // When, in wall time, the bot's look at the menu ends, once it has pressed play; taken once
  // (a default time point: none). The bot looks at the menu for a person's reaction time of game
  // time; a run with a fixed frame time passes that in milliseconds, so the art the menu has the
  // workers rasterise for play is not ready as it would be for a person. A run drawn for
  // someone, or for a bench of what a player sees, lets the rest pass in real time between
  // frames (the frames and the games stay the same); a fast headless run does not.
  static std::chrono::steady_clock::time_point TakeLookEnd();

  void Start() override;
  void Update() override;

 private:
  enum class Situation { None, Menu, Play, Paused, HandOver, Revive, Offer, Stats, Ad };

  Situation Observe();
  void Enter(Situation situation);
  void Act(Situation situation);
  void Move();
  bool AdShowing();
  bool PressButton(const std::string& name);

  Situation _situation = Situation::None;
  float _timer = 0;
  // When the bot came to the current screen, in wall time, and its look time there.
  std::chrono::steady_clock::time_point _enteredAt;
  float _lookTime = 0;
  bool _watchingRewarded = false;
  bool _rewardedAdSeen = false;  // the revive's ad came up; play that follows is the same game
  bool _countedThisGame = false;
  Game::Game* _game = nullptr;
  Game::GameOver* _gameOver = nullptr;
  Game::Mainstay* _mainstay = nullptr;
  engine::Ref<kits::ads::HouseAdOverlay> _overlay;
};

}  // namespace Tools
