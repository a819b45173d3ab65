#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/PortableRandom.hpp"

namespace Game {

// The side of a random row: left 48 %, right 48 %, none 4 % (a draw of 0..99).
const std::string& DrawRowSide(engine::PortableRandom& rows);

// The sides of the first `count` rows a stem grown from `seed` gets, in the order they are
// made: the 15 rows of a fresh stem bottom to top, then each row added at the top. The stem
// of a game draws exactly these, on every platform.
std::vector<std::string> StemRows(std::uint64_t seed, int count);

}  // namespace Game
