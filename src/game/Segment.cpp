#include "src/game/Segment.hpp"
