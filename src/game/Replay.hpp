#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Game {

// One game as it was played: enough to play it again exactly. The rules of a game depend on
// its seed (the stem), the order of its taps and clock steps, and the frame time each of them
// saw (the clock runs down by it, and a scared move's bonus grows with it), so a replay keeps
// exactly those, frame by frame, and the revives between them.
struct Replay {
  enum class Mode : std::uint8_t { Normal = 0, Daily = 1 };
  enum class EndCause : std::uint8_t { Obstacle = 0, TimeOut = 1 };
  // What the rules did in a frame, in order: a tap to a side, or the clock's step.
  enum class Op : std::uint8_t { Left = 0, Right = 1, Clock = 2 };

  static constexpr int MaxOpsPerFrame = 15;
  // A frame in which the rules did something.
  struct Frame {
    float dt = 0;
    std::uint8_t count = 0;
    std::uint32_t ops = 0;  // two bits an op, the first in the lowest bits

    Op At(int i) const { return static_cast<Op>((ops >> (2 * i)) & 3u); }
    bool Add(Op op);
    bool IsClockOnly() const { return count == 1 && At(0) == Op::Clock; }
  };

  std::string version;
  Mode mode = Mode::Normal;
  std::string date;  // the daily game's UTC date, "YYYY-MM-DD"; empty for a normal game
  std::uint64_t seed = 0;
  int score = 0;
  EndCause endCause = EndCause::Obstacle;
  std::vector<Frame> frames;
  // For each revive, the index of the frame it came before.
  std::vector<std::uint32_t> revives;

  // The file's bytes (documented in src/game/README.md).
  std::string Encode() const;
  // False, with a reason for a person, for anything that is not a well-formed replay.
  static bool Parse(std::string_view bytes, Replay& replay, std::string& error);

  static bool Load(const std::string& path, Replay& replay, std::string& error);

  static const char* ModeName(Mode mode) { return mode == Mode::Daily ? "daily" : "normal"; }
  static const char* EndCauseName(EndCause cause) { return cause == EndCause::TimeOut ? "time" : "obstacle"; }
  // The result as one line of JSON: mode, date (daily), seed, score, end cause.
  std::string SummaryJson() const;
};

}  // namespace Game
