#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/PortableRandom.hpp"
#include "src/constants/CGame.hpp"

namespace Game {

// The stem's rows as the rules see them, without pictures: 15 sides bottom to top, the
// character's row in the middle. `Mainstay` draws its segments from this, and a replay's
// check plays on it alone.
class Stem {
 public:
  static constexpr int RowCount = 2 * Constants::CGame::UpperSegmentsCount + 1;
  static constexpr int CharacterRow = Constants::CGame::UpperSegmentsCount;

  explicit Stem(std::uint64_t seed) : _rows(seed) {}
  // A revive's new stem goes on with the same generator; a new game seeds it first.
  void Seed(std::uint64_t seed) { _rows.Seed(seed); }

  // A fresh stem: every other row empty, the character's row included, so no two neighbours
  // both block.
  void Grow();
  // Lowers the stem by one row and adds one at the top (alternately empty and random).
  void MoveDown();
  bool IsHitObstacle(const std::string& side) const { return *_sides[CharacterRow] == side; }
  const std::string& Side(int row) const { return *_sides[static_cast<std::size_t>(row)]; }
  const std::string& Top() const { return Side(RowCount - 1); }

 private:
  const std::string& NextSide(bool empty);

  engine::PortableRandom _rows;
  bool _isToCreateEmpty = true;
  std::array<const std::string*, RowCount> _sides{};
};

}  // namespace Game
