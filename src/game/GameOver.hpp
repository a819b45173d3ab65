#pragma once
#include <string>
#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Routine.hpp"
#include "engine/ui/Text.hpp"
#include "kits/scores/ScoresClient.hpp"
#include "src/game/DailyBoard.hpp"
#include "src/modules/IAdLoader.hpp"
#include "src/modules/IDaily.hpp"
#include "src/modules/IProposal.hpp"
#include "src/modules/ISceneLoader.hpp"
#include "src/modules/ISharer.hpp"
#include "src/modules/ISounds.hpp"
#include "src/modules/IStatistics.hpp"

namespace Game {

class Game;

// Everything between the end of a game and the next: the revive panel, the offer panel and
// the stats panel, the interstitial, the score screenshot, replay and going home.
class GameOver : public engine::Component {
 public:
  // Set in the scene.
  engine::GameObject* revivePanel = nullptr;
  engine::Text* reviveEvaluationText = nullptr;
  engine::Text* reviveText = nullptr;
  engine::GameObject* toast = nullptr;
  engine::Text* toastText = nullptr;
  engine::GameObject* statsPanel = nullptr;
  engine::Text* bestTitleText = nullptr;
  engine::Text* bestText = nullptr;
  engine::Text* scoreTitleText = nullptr;
  engine::Text* scoreText = nullptr;
  engine::Text* evaluationText = nullptr;
  engine::Text* shareText = nullptr;
  engine::GameObject* proposalPanel = nullptr;
  engine::GameObject* acceptProposalButton = nullptr;
  engine::Text* proposalText = nullptr;
  engine::Text* declineText = nullptr;
  engine::Text* acceptText = nullptr;
  // On the stats panel, shown in a daily game only: the date and the streak.
  engine::GameObject* dailyPanel = nullptr;
  engine::Text* dailyText = nullptr;
  // With the daily boards on, a daily game's results share by a square button and open the
  // day's board (its caption is the player's rank) beside it, in place of the wide share button.
  engine::GameObject* statsWindow = nullptr;
  engine::GameObject* shareButton = nullptr;
  engine::GameObject* dailyShareButton = nullptr;
  engine::GameObject* boardButton = nullptr;
  engine::Text* boardButtonText = nullptr;
  DailyBoard* dailyBoard = nullptr;

  static GameOver* Find();

  void OnGameOver();
  // A daily run went to the boards: the board shown is out of date until the answer.
  void OnDailySubmitted();
  // The service's answers, on the main thread: a run's (its rank goes on the daily results,
  // "#3 of 57", and the day's board is asked for) and a board's.
  void OnScoresResult(const kits::scores::ScoresResult& result);
  void OnScoresBoard(const kits::scores::ScoresBoard& board);
  void Revive();
  void CheckRevive();
  void Congratulate();

  // Button handlers.
  void TryToRevive();
  void NotRevive();
  void ShareScore();
  void Replay();
  void GoHome();
  void DealYes();
  void DealNo();
  // Stats panel: plays the game just played again, then comes back to the stats panel.
  void WatchReplay();
  // Stats panel, in the browser: save the game's replay, open a replay file.
  void SaveReplay();
  void OpenReplay();
  // Stats panel, daily boards on: the day's board in place of the results, and back.
  void ShowBoard();
  void HideBoard();

  void Start() override;
  void Update() override;

  // Read-only views for tests and tools: a revive was paid for and the game goes on; this
  // game already used its revive.
  bool IsRevived() const { return _revived; }
  bool WasRevivedPreviously() const { return _wasRevivedPreviously; }

 private:
  void SetupUi();
  void ShowDailyResults();
  void TryToShowAd();
  void ShowRevivePanel();
  void ShowStatsPanel();
  void ShowOfferPanel();
  void HidePanels();
  void StartGame();
  engine::Routine ShowToastCo();

  bool _revived = false;
  bool _wasRevivedPreviously = false;
  bool _setupUi = false;
  Game* _game = nullptr;
  Modules::IAdLoader* _adLoader = nullptr;
  Modules::IStatistics* _statistics = nullptr;
  Modules::ISharer* _sharer = nullptr;
  Modules::ISounds* _sounds = nullptr;
  Modules::IProposal* _proposal = nullptr;
  Modules::ISceneLoader* _sceneLoader = nullptr;
  Modules::IDaily* _daily = nullptr;
  // The service's last rank of the day (ShowDailyRank), for the daily results.
  std::string _rankDate;
  std::string _rankText;
  long long _ownRank = 0;
  long long _ownBest = 0;
  kits::scores::IScoresClient* _scores = nullptr;
};

}  // namespace Game
