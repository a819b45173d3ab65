// The replay file: any bytes either parse or fail with a reason, and a parsed replay written
// again reads back as the same game, in the same bytes; the scores service's re-play of it ends,
// and agrees with the file whenever it says the game played out as recorded.
#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.hpp"
#include "src/game/Replay.hpp"
#include "src/game/ReplayCheck.hpp"

namespace {

bool Same(const Game::Replay& a, const Game::Replay& b) {
  if (a.version != b.version || a.mode != b.mode || a.date != b.date || a.seed != b.seed || a.score != b.score ||
      a.endCause != b.endCause || a.revives != b.revives || a.frames.size() != b.frames.size())
    return false;
  for (std::size_t i = 0; i < a.frames.size(); ++i) {
    if (std::memcmp(&a.frames[i].dt, &b.frames[i].dt, sizeof(float)) != 0 || a.frames[i].count != b.frames[i].count ||
        a.frames[i].ops != b.frames[i].ops)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(fuzz::Bytes(data, size));
  Game::Replay replay;
  std::string error;
  if (!Game::Replay::Parse(bytes, replay, error)) {
    if (error.empty()) fuzz::Fail("a refused replay without a reason");
    return 0;
  }
  const std::string written = replay.Encode();
  Game::Replay again;
  if (!Game::Replay::Parse(written, again, error)) fuzz::Fail("a written replay does not read back: " + error);
  if (!Same(replay, again)) fuzz::Fail("a written replay reads back as another game");
  if (again.Encode() != written) fuzz::Fail("writing a replay twice gives different bytes");
  const Game::ReplayCheck::Outcome played = Game::ReplayCheck::Play(replay, 1u << 20);
  if (played.Matches() && (played.score != replay.score || played.endCause != replay.endCause))
    fuzz::Fail("a re-play that matches reached another score or end");
  return 0;
}
