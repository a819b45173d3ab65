#include "src/game/GameOver.hpp"

#include <string>

#include "engine/core/Application.hpp"
#include "engine/core/Input.hpp"
#include "src/constants/CProposal.hpp"
#include "src/constants/CShare.hpp"
#include "src/constants/CTag.hpp"
#include "src/constants/Strings.hpp"
#include "src/game/Game.hpp"
#include "src/game/ReplayFiles.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/external/KitClients.hpp"

namespace Game {

using Constants::CProposal;
using Constants::Strings;

GameOver* GameOver::Find() {
  engine::GameObject* object = engine::GameObject::FindWithTag(Constants::CTag::GameOver);
  return object ? object->GetComponent<GameOver>() : nullptr;
}

void GameOver::Start() {
  _game = Game::Find();
  _adLoader = Modules::Module::GetAdLoader();
  _sounds = Modules::Module::GetSounds();
  _sharer = Modules::Module::GetSharer();
  _statistics = Modules::Module::GetStatistics();
  _proposal = Modules::Module::GetProposal();
  _sceneLoader = Modules::Module::GetSceneLoader();
  _daily = Modules::Module::GetDaily();
  _scores = &Modules::External::KitClients::Scores();
}

void GameOver::Update() {
  if (dailyBoard && dailyBoard->GetGameObject().ActiveInHierarchy() &&
      engine::Input::GetKeyDown(engine::KeyCode::Escape))
    HideBoard();
}

void GameOver::OnGameOver() {
  if (!_setupUi) {
    _setupUi = true;
    SetupUi();
  }
  _revived = false;

  const std::string evaluation = _statistics->GetEvaluation();
  const std::string score = std::to_string(_statistics->GetCurrentScore());
  reviveEvaluationText->text = score + "!  " + evaluation;
  evaluationText->text = evaluation;
  scoreText->text = score;
  bestText->text = std::to_string(_statistics->GetBestScore());
  ShowDailyResults();

  if (_wasRevivedPreviously) {
    // This game already used its revive.
    TryToShowAd();
    _wasRevivedPreviously = false;
  } else if (_adLoader->CanShowRewardedAd()) {
    ShowRevivePanel();
  } else {
    TryToShowAd();
  }
}

// A daily game's results: the day's best in place of the best score, and the date and streak.
void GameOver::ShowDailyResults() {
  const bool daily = _daily->IsDailyGame();
  if (dailyPanel) dailyPanel->SetActive(daily);
  const bool boards = daily && _scores->Enabled();
  if (shareButton) shareButton->SetActive(!boards);
  if (dailyShareButton) dailyShareButton->SetActive(boards);
  if (boardButton) boardButton->SetActive(boards);
  if (!daily) return;
  bestTitleText->text = Strings::Get(Strings::BestToday);
  bestText->text = std::to_string(_daily->GetDailyBest());
  dailyText->text = Strings::Fill(Strings::Get(Strings::DailyOfDate), {_daily->GetToday()}) + "  \u00b7  " +
                    Strings::Fill(Strings::Get(Strings::Streak), {std::to_string(_daily->GetStreak())});
  if (boardButtonText)
    boardButtonText->text =
        !_rankText.empty() && _rankDate == _daily->GetToday() ? _rankText : Strings::Get(Strings::BoardButton);
}

void GameOver::OnDailySubmitted() {
  if (dailyBoard) dailyBoard->SetLoading();
}

void GameOver::OnScoresResult(const kits::scores::ScoresResult& r) {
  if (r.accepted && r.rank > 0) {
    // Kept: the answer usually comes while the die animation still plays, before the results
    // are filled in. It is the rank of the player's best of the day, so later games keep it.
    _rankDate = r.date;
    _rankText = Strings::Fill(Strings::Get(Strings::DailyRank), {std::to_string(r.rank), std::to_string(r.total)});
    _ownRank = r.rank;
    _ownBest = r.best;
    ShowDailyResults();
  }
  // Whatever became of the run (ranked, refused, waiting to go again), the board is asked for
  // after it, so that a ranked run is on it and a board out of reach says so.
  if (r.date == _daily->GetToday()) _scores->FetchTop(r.date, DailyBoard::Lines);
}

void GameOver::OnScoresBoard(const kits::scores::ScoresBoard& board) {
  if (!dailyBoard || board.date != _daily->GetToday()) return;
  dailyBoard->Show(board, _rankDate == board.date ? _ownRank : 0, _ownBest);
}

void GameOver::ShowBoard() {
  _sounds->PlayMenuSound();
  statsWindow->SetActive(false);
  dailyBoard->GetGameObject().SetActive(true);
}

void GameOver::HideBoard() {
  _sounds->PlayMenuSound();
  dailyBoard->GetGameObject().SetActive(false);
  statsWindow->SetActive(true);
}

void GameOver::WatchReplay() {
  if (!_game->LastReplay() || _game->IsWatching()) return;
  _sounds->PlayMenuSound();
  toast->SetActive(false);
  HidePanels();
  _game->Watch(*_game->LastReplay(), 1.0f, [this] { ShowStatsPanel(); });
}

void GameOver::SaveReplay() {
  _sounds->PlayMenuSound();
  ReplayFiles::SaveLast();
}

void GameOver::OpenReplay() {
  _sounds->PlayMenuSound();
  ReplayFiles::OpenFromDevice();
}

void GameOver::Revive() {
  _revived = true;
  _wasRevivedPreviously = true;
}

void GameOver::CheckRevive() {
  if (_revived) {
    StartGame();
  } else {
    TryToShowAd();
  }
}

void GameOver::Congratulate() {
  proposalText->text = _proposal->GetProposalFulfilledText(CProposal::ShareGame);
  // The offer panel is reused for the thanks, with its decline label turned into an OK.
  declineText->text = Strings::Get(Strings::Ok);
  // Nothing left to accept for the rest of this scene.
  acceptProposalButton->SetActive(false);
  ShowOfferPanel();
}

void GameOver::TryToRevive() { _adLoader->ShowRewardedAd(); }

void GameOver::NotRevive() {
  _sounds->PlayMenuSound();
  TryToShowAd();
}

void GameOver::ShareScore() {
  StartCoroutine(ShowToastCo());
  _sharer->ShareScore();
}

void GameOver::Replay() {
  // A share less than three seconds ago may have left the toast up, and its coroutine would hide
  // it only later.
  toast->SetActive(false);
  StartGame();
}

void GameOver::GoHome() {
  _wasRevivedPreviously = false;
  _sounds->PlayMenuSound();
  // MakeGameOver paused the theme, and Game::Reset, which resumes it on a replay, does not run on
  // this way out.
  _sounds->UnPauseMainTheme();
  _sceneLoader->LoadMenu();
}

// Changes no panel here, unlike DealNo, which moves on to the stats.
void GameOver::DealYes() { _proposal->ProposalAccepted(); }

void GameOver::DealNo() {
  _proposal->ProposalDeclined();
  ShowStatsPanel();
}

void GameOver::SetupUi() {
  reviveText->text = Strings::Get(Strings::Revive);
  scoreTitleText->text = Strings::Get(Strings::Score);
  bestTitleText->text = Strings::Get(Strings::Best);
  shareText->text = Strings::Get(Strings::Share);
  toastText->text = Strings::Get(Strings::ScoreCopied);
}

void GameOver::TryToShowAd() {
  // The interstitial never blocks: the next panel is chosen at once.
  _adLoader->ShowVideoAd();
  if (_proposal->ShouldShowProposal(CProposal::ShareGame)) {
    proposalText->text = _proposal->GetProposalText(CProposal::ShareGame);
    declineText->text = _proposal->GetProposalDeclineText(CProposal::ShareGame);
    acceptText->text = _proposal->GetProposalAcceptText(CProposal::ShareGame);
    ShowOfferPanel();
  } else {
    ShowStatsPanel();
  }
}

// Each Show method sets all three panels, so it works from whichever one was up before.
void GameOver::ShowRevivePanel() {
  revivePanel->SetActive(true);
  statsPanel->SetActive(false);
  proposalPanel->SetActive(false);
}

void GameOver::ShowStatsPanel() {
  // The score share attaches this file; every showing takes a fresh one.
  if (dailyBoard) dailyBoard->GetGameObject().SetActive(false);
  if (statsWindow) statsWindow->SetActive(true);
  engine::Application::CaptureScreenshot(engine::Application::SharedFilesPath() + "/" +
                                         Constants::CShare::ShareScoreScreenshotName);
  statsPanel->SetActive(true);
  revivePanel->SetActive(false);
  proposalPanel->SetActive(false);
}

void GameOver::ShowOfferPanel() {
  proposalPanel->SetActive(true);
  revivePanel->SetActive(false);
  statsPanel->SetActive(false);
}

void GameOver::HidePanels() {
  revivePanel->SetActive(false);
  statsPanel->SetActive(false);
  proposalPanel->SetActive(false);
}

void GameOver::StartGame() {
  HidePanels();
  _game->Reset(_revived);
}

engine::Routine GameOver::ShowToastCo() {
  // A share sheet drawn over the game would hide the notice: it waits until the sheet is gone.
  while (engine::Input::KeysHeld()) co_await engine::WaitForSeconds{0};
  toast->SetActive(true);
  co_await engine::WaitForSeconds{3};
  toast->SetActive(false);
}

}  // namespace Game
