#include "src/game/StemRows.hpp"

#include "src/constants/CGame.hpp"

namespace Game {

using Constants::CGame;

const std::string& DrawRowSide(engine::PortableRandom& rows) {
  const int r = rows.Between(0, 99);
  if (r <= 47) return CGame::Left;
  if (r <= 95) return CGame::Right;
  return CGame::None;
}

std::vector<std::string> StemRows(std::uint64_t seed, int count) {
  engine::PortableRandom rows(seed);
  std::vector<std::string> sides;
  // As the stem grows: every other row empty, the character's row included; then the rows
  // added at the top go on alternating, starting with an empty one.
  for (int i = -CGame::UpperSegmentsCount; i <= CGame::UpperSegmentsCount && static_cast<int>(sides.size()) < count;
       ++i)
    sides.push_back(i % 2 == 0 ? CGame::None : DrawRowSide(rows));
  for (bool empty = true; static_cast<int>(sides.size()) < count; empty = !empty)
    sides.push_back(empty ? CGame::None : DrawRowSide(rows));
  return sides;
}

}  // namespace Game
