/*
 * Builds replays by playing them: DailyRun moves a stem and a clock of its own along with the
 * frames it records, so the taps, the score and the end it writes come from the same moves. Base64
 * turns raw bytes into padded text.
 */
#include "tests/server/DailyRuns.hpp"

#include "src/constants/CGame.hpp"
#include "src/game/ReachClock.hpp"
#include "src/game/Stem.hpp"
#include "src/modules/internal/DailyCalendar.hpp"

namespace scores_tests {

using Constants::CGame;
using Game::Replay;

Replay DailyRun(const std::string& date, int points, Replay::EndCause end, float dt) {
  Replay r;
  r.version = ZOBRIN_GAME_VERSION;
  r.mode = Replay::Mode::Daily;
  r.date = date;
  r.seed = Modules::Internal::DailyCalendar::SeedOfDay(Modules::Internal::DailyCalendar::ParseDate(date).value());
  Game::Stem stem(r.seed);
  stem.Grow();
  const auto frame = [&](std::initializer_list<Replay::Op> ops) {
    Replay::Frame f;
    f.dt = dt;
    for (Replay::Op op : ops) f.Add(op);
    r.frames.push_back(f);
  };
  const auto opOf = [](const std::string& side) { return side == CGame::Left ? Replay::Op::Left : Replay::Op::Right; };
  // A tap to a side is safe when neither the character's row nor the one coming down blocks it.
  const auto safe = [&stem](const std::string& side) {
    return stem.Side(Game::Stem::CharacterRow) != side && stem.Side(Game::Stem::CharacterRow + 1) != side;
  };
  const auto blocking = [&stem]() -> const std::string* {
    for (int row : {Game::Stem::CharacterRow, Game::Stem::CharacterRow + 1})
      if (stem.Side(row) != CGame::None) return &stem.Side(row);
    return nullptr;
  };
  int score = 0;
  Game::ReachClock clock;
  clock.Start(false);
  // For an obstacle end the taps go on past `points` until a row in reach is blocked, so the score
  // can be higher than asked.
  while (score < points || (end == Replay::EndCause::Obstacle && !blocking())) {
    // Right is taken without a check, which relies on the two rows not blocking both sides at
    // once.
    const std::string& side = safe(CGame::Left) ? CGame::Left : CGame::Right;
    frame({opOf(side), Replay::Op::Clock});
    stem.MoveDown();
    ++score;
    clock.Increase(dt, score / CGame::LevelScore + 1);
    clock.Step(dt);
  }
  if (end == Replay::EndCause::Obstacle) {
    frame({opOf(*blocking())});
  } else {
    // The frame is recorded before the step, so the one in which the clock runs out is in the
    // replay too.
    do frame({Replay::Op::Clock});
    while (!clock.Step(dt));
  }
  r.score = score;
  r.endCause = end;
  return r;
}

std::string Base64(const std::string& bytes) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Without the unsigned cast a negative char would set the bits of the bytes before it. The
    // single byte 'A' (0x41) gives n = 0x410000, indices 16 and 16, then padding: "QQ==".
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
    out += alphabet[(n >> 18) & 63];
    out += alphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
  }
  return out;
}

}  // namespace scores_tests
