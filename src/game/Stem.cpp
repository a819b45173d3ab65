/*
 * Keeps the sides of the stem's rows, lowest first, and rolls them down one row a move, with an
 * empty row between drawn ones.
 */
#include "src/game/Stem.hpp"

#include <algorithm>

#include "src/game/StemRows.hpp"

namespace Game {

void Stem::Grow() {
  _isToCreateEmpty = true;
  // The character's own row starts empty.
  for (int i = 0; i < RowCount; ++i) _sides[static_cast<std::size_t>(i)] = &NextSide((i - CharacterRow) % 2 == 0);
}

void Stem::MoveDown() {
  std::rotate(_sides.begin(), _sides.begin() + 1, _sides.end());
  _sides.back() = &NextSide(_isToCreateEmpty);
  _isToCreateEmpty = !_isToCreateEmpty;
}

const std::string& Stem::NextSide(bool empty) { return empty ? Constants::CGame::None : DrawRowSide(_rows); }

}  // namespace Game
