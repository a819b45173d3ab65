/*
 * Fills a fixed set of text rows from the day's board, or hides them and shows one status line
 * instead. SetLoading and Show may come in any order and as often as needed, since each hides the
 * old rows first.
 */
#include "src/game/DailyBoard.hpp"

#include "kits/scores/PlayerName.hpp"
#include "src/constants/Strings.hpp"

namespace Game {

using Constants::Strings;

// The window starts hidden and may be filled before its first frame: every change sets it all.
void DailyBoard::Start() { titleText->text = Strings::Get(Strings::BoardTitle); }

void DailyBoard::SetLoading() {
  titleText->text = Strings::Get(Strings::BoardTitle);
  _state = State::Loading;
  HideLines();
  SetStatus(Strings::BoardLoading);
}

void DailyBoard::Show(const kits::scores::ScoresBoard& board, long long ownRank, long long ownBest) {
  titleText->text = Strings::Get(Strings::BoardTitle);
  HideLines();
  // Checked before the entries, so that a failed request is not shown as a day without players.
  if (!board.ok) {
    _state = State::Unavailable;
    SetStatus(Strings::BoardUnavailable);
    return;
  }
  if (board.entries.empty()) {
    _state = State::Empty;
    SetStatus(Strings::BoardEmpty);
    return;
  }
  _state = State::Filled;
  statusText->GetGameObject().SetActive(false);
  // Stops at the shorter of the two: entries beyond the tenth are dropped, and unused rows stay
  // hidden.
  for (std::size_t i = 0; i < board.entries.size() && i < lines.size(); ++i) {
    const kits::scores::ScoresEntry& e = board.entries[i];
    const Line& line = lines[i];
    line.row->SetActive(true);
    line.rank->text = std::to_string(e.rank);
    const std::string name = kits::scores::PlayerName::ForDisplay(e.name);
    line.name->text = name.empty() ? Strings::Get(Strings::BoardNoName) : name;
    line.score->text = std::to_string(e.score);
    // The player's own line stands out by its pill and in the title's colour, in bold.
    const bool own = ownRank > 0 && e.rank == ownRank && e.score == ownBest;
    // Mark, weight and colours are set for other players' lines too, because a row may still carry
    // the own look from an earlier board.
    line.mark->SetActive(own);
    line.name->bold = own;
    line.name->color = own ? ownColor : nameColor;
    line.rank->color = own ? ownColor : rankColor;
  }
}

void DailyBoard::SetStatus(int stringId) {
  statusText->text = Strings::Get(stringId);
  statusText->GetGameObject().SetActive(true);
}

void DailyBoard::HideLines() {
  for (const Line& line : lines) line.row->SetActive(false);
}

}  // namespace Game
