/*
 * Turns a recorded game into a compact string of bytes and back, refusing bytes that do not hold
 * together. Encode writes a header, a code for each frame time, the new times those codes call
 * for, the frames with taps and the revives, and last a checksum of all before it. Parse reads in
 * the same order, so a change on one side needs the same change on the other. Both run a
 * RecentTimes through the same steps, which is what lets a two-bit code stand for a whole float.
 */
#include "src/game/Replay.hpp"

#include <array>
#include <cmath>
#include <cstring>

#include "engine/core/Time.hpp"
#include "kits/common/TextFile.hpp"
#include "src/modules/internal/DailyCalendar.hpp"

namespace Game {
namespace {

constexpr char Magic[4] = {'Z', 'R', 'R', 'P'};
constexpr std::uint8_t FormatVersion = 1;
constexpr std::size_t MaxFileBytes = 4u << 20;
constexpr std::size_t MaxVersionLength = 32;
// Far beyond any game (about 19 hours of play at 60 frames a second), and a bound on memory.
constexpr std::uint64_t MaxFrames = 1u << 22;
constexpr std::uint8_t PackedCodes = 0;
constexpr std::uint8_t RunCodes = 1;
// A run byte keeps its length minus one in six bits, so 64 is the longest run it can hold.
constexpr int RunLimit = 64;
// A frame-time code: one of the last three different times, most recent first, or a new one.
constexpr std::uint8_t NewTime = 3;

// The hash relies on unsigned overflow wrapping round. Reading each byte as unsigned char keeps
// values above 0x7f from being sign-extended before the xor.
std::uint32_t Fnv1a(std::string_view bytes) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
  return h;
}

// Frame times are compared and stored by their bits, so a frame played back sees exactly the float
// that was recorded.
std::uint32_t FloatBits(float f) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

float BitsFloat(std::uint32_t bits) {
  float f = 0;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

class Writer {
 public:
  void Byte(std::uint8_t b) { out.push_back(static_cast<char>(b)); }
  // Lowest byte first, whatever the machine's own byte order.
  void Fixed(std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // Seven bits a byte, lowest first, with the top bit set on each byte but the last: 300 becomes
  // 0xAC 0x02. Zero still takes one byte.
  void Varint(std::uint64_t v) {
    while (v >= 0x80) {
      Byte(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    Byte(static_cast<std::uint8_t>(v));
  }
  std::string out;
};

// Reads back what Writer wrote. A read that would pass the end returns false, and `_at` never goes
// beyond the size, so the subtraction in Left cannot wrap. It holds only a view: the bytes must
// outlive it.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : _b(bytes) {}
  bool Byte(std::uint8_t& v) {
    if (_at >= _b.size()) return false;
    v = static_cast<std::uint8_t>(_b[_at++]);
    return true;
  }
  bool Fixed(std::uint64_t& v, int bytes) {
    v = 0;
    for (int i = 0; i < bytes; ++i) {
      std::uint8_t b = 0;
      if (!Byte(b)) return false;
      v |= static_cast<std::uint64_t>(b) << (8 * i);
    }
    return true;
  }
  bool Varint(std::uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      std::uint8_t b = 0;
      if (!Byte(b)) return false;
      // The tenth byte may only carry the top bit.
      if (shift == 63 && b > 1) return false;
      v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  bool Text(std::string& s, std::size_t n) {
    // Compared with what is left rather than as `_at + n`, which could overflow for a huge `n`.
    if (_b.size() - _at < n) return false;
    s.assign(_b.substr(_at, n));
    _at += n;
    return true;
  }
  std::size_t Left() const { return _b.size() - _at; }

 private:
  std::string_view _b;
  std::size_t _at = 0;
};

// The last three different frame times, most recent first.
class RecentTimes {
 public:
  // The code of `bits`, and `bits` moved to the front.
  std::uint8_t Code(std::uint32_t bits) {
    // Looks from the most recent time back, and the code is the place where the time was found
    // before it moves to the front.
    for (std::uint8_t i = 0; i < _n; ++i) {
      if (_t[i] == bits) {
        Use(i);
        return i;
      }
    }
    Push(bits);
    return NewTime;
  }
  bool Has(std::uint8_t code) const { return code < _n; }
  // Slides the times before the chosen one back by one place: with A, B, C held, code 2 returns C
  // and leaves C, A, B. Has(code) must be true first.
  std::uint32_t Use(std::uint8_t code) {
    const std::uint32_t bits = _t[code];
    for (std::uint8_t i = code; i > 0; --i) _t[i] = _t[i - 1];
    _t[0] = bits;
    return bits;
  }
  // Once three times are held, the oldest drops out to make room.
  void Push(std::uint32_t bits) {
    if (_n < 3) ++_n;
    for (std::uint8_t i = static_cast<std::uint8_t>(_n - 1); i > 0; --i) _t[i] = _t[i - 1];
    _t[0] = bits;
  }

 private:
  std::array<std::uint32_t, 3> _t{};
  std::uint8_t _n = 0;
};

// Accepts ASCII from space to tilde; an empty string passes.
bool IsPrintable(const std::string& s) {
  for (unsigned char c : s) {
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

bool Fail(std::string& error, const std::string& why) {
  error = why;
  return false;
}

}  // namespace

// The limit of 15 steps keeps the shift at 28 or less, inside the 32 bits of `ops`, and lets the
// count fit the four bits it gets in the file. A full frame is left as it was.
bool Replay::Frame::Add(Op op) {
  if (count >= MaxOpsPerFrame) return false;
  ops |= static_cast<std::uint32_t>(op) << (2 * count);
  ++count;
  return true;
}

std::string Replay::Encode() const {
  Writer w;
  for (char c : Magic) w.Byte(static_cast<std::uint8_t>(c));
  w.Byte(FormatVersion);
  // Cut to the length Parse accepts, which also fits the single length byte.
  const std::string v = version.substr(0, MaxVersionLength);
  w.Byte(static_cast<std::uint8_t>(v.size()));
  for (char c : v) w.Byte(static_cast<std::uint8_t>(c));
  w.Byte(static_cast<std::uint8_t>(mode));
  // The date is written without a length, and Parse takes exactly ten characters, so `date` must
  // have ten here.
  if (mode == Mode::Daily) {
    for (char c : date) w.Byte(static_cast<std::uint8_t>(c));
  }
  w.Fixed(seed, 8);
  // A varint has no sign, so a negative score is written as 0.
  w.Varint(static_cast<std::uint64_t>(score < 0 ? 0 : score));
  w.Byte(static_cast<std::uint8_t>(endCause));
  w.Varint(frames.size());

  // Frame times: a code a frame, packed four to a byte or as runs, whichever is smaller (a
  // fixed frame time is a few runs; a measured one mostly alternates between two values).
  std::vector<std::uint8_t> codes;
  std::vector<std::uint32_t> newTimes;
  RecentTimes recent;
  // Times A, A, B, A give the codes 3, 0, 3, 1, and only A and B go to `newTimes`, in the order
  // their codes appear.
  for (const Frame& f : frames) {
    const std::uint32_t bits = FloatBits(f.dt);
    const std::uint8_t code = recent.Code(bits);
    codes.push_back(code);
    if (code == NewTime) newTimes.push_back(bits);
  }
  std::string packed;
  for (std::size_t i = 0; i < codes.size(); i += 4) {
    std::uint8_t b = 0;
    // The first code goes in the lowest bits: 3, 0, 3, 1 pack into 0x73. A last group of fewer
    // than four leaves its upper bits zero.
    for (std::size_t k = 0; k < 4 && i + k < codes.size(); ++k) b |= static_cast<std::uint8_t>(codes[i + k] << (2 * k));
    packed.push_back(static_cast<char>(b));
  }
  std::string runs;
  for (std::size_t i = 0; i < codes.size();) {
    std::size_t n = 1;
    while (i + n < codes.size() && codes[i + n] == codes[i] && n < RunLimit) ++n;
    // Code on top, length minus one below: three frames of code 1 make 0x42.
    runs.push_back(static_cast<char>((codes[i] << 6) | (n - 1)));
    i += n;
  }
  const bool useRuns = runs.size() < packed.size();
  w.Byte(useRuns ? RunCodes : PackedCodes);
  w.out += useRuns ? runs : packed;
  // A new time is a whole number of milliseconds (what a measured frame takes) in a byte or
  // two, or else its exact bits.
  for (std::uint32_t bits : newTimes) {
    const float dt = BitsFloat(bits);
    const long ms = std::lround(static_cast<double>(dt) * 1000.0);
    // The test rebuilds the time by the division Parse uses and compares bits, so the short form
    // is taken only when it loses nothing. It is stored plus one, 16 ms as 17, which leaves 0 free
    // to announce the exact bits.
    if (ms >= 0 && ms <= 1000 && FloatBits(static_cast<float>(ms) / 1000.0f) == bits) {
      w.Varint(static_cast<std::uint64_t>(ms) + 1);
    } else {
      w.Varint(0);
      w.Fixed(bits, 4);
    }
  }

  // What the frames did: only the frames that did more than the clock's step are listed, and
  // the revives, each as the distance in frames from the one before.
  std::size_t events = revives.size();
  for (const Frame& f : frames) events += f.IsClockOnly() ? 0 : 1;
  w.Varint(events);
  std::uint64_t last = 0;
  std::size_t nextRevive = 0;
  // Goes one step past the last frame, so that a revive recorded after it is written too.
  for (std::size_t i = 0; i <= frames.size(); ++i) {
    // The revives must be in rising order: this loop looks only at the next one, and an index
    // already passed would hold back all that follow.
    while (nextRevive < revives.size() && revives[nextRevive] == i) {
      w.Varint(i - last);
      // A zero tag marks a revive. A listed frame's tag differs because its count, in the lowest
      // four bits, is at least 1.
      w.Varint(0);
      last = i;
      ++nextRevive;
    }
    if (i == frames.size() || frames[i].IsClockOnly()) continue;
    w.Varint(i - last);
    // A left tap and then the clock have count 2 and ops 8, which makes the tag 2 + 8 * 16 = 130.
    w.Varint(static_cast<std::uint64_t>(frames[i].count) | (static_cast<std::uint64_t>(frames[i].ops) << 4));
    last = i;
  }
  w.Fixed(Fnv1a(w.out), 4);
  return w.out;
}

bool Replay::Parse(std::string_view bytes, Replay& replay, std::string& error) {
  // Nothing of the caller's earlier replay survives. After a failure it may hold the fields read
  // so far, so use it only when the result is true.
  replay = Replay{};
  if (bytes.size() < sizeof Magic || std::memcmp(bytes.data(), Magic, sizeof Magic) != 0)
    return Fail(error, "not a replay of this game");
  if (bytes.size() > MaxFileBytes) return Fail(error, "too large for a replay");
  // The five bytes are the format and the checksum, so the reads of those two below cannot fail
  // and their results are not tested.
  if (bytes.size() < sizeof Magic + 5) return Fail(error, "the replay is cut short");
  const std::string_view body = bytes.substr(0, bytes.size() - 4);
  Reader check(bytes.substr(body.size()));
  std::uint64_t sum = 0;
  check.Fixed(sum, 4);
  Reader r(body.substr(sizeof Magic));
  std::uint8_t format = 0;
  r.Byte(format);
  // Tested before the checksum, so a file of another format is reported as that and not as
  // damaged.
  if (format != FormatVersion)
    return Fail(error, "replay format " + std::to_string(format) + " is not one this version reads (" +
                           std::to_string(FormatVersion) + ")");
  if (sum != Fnv1a(body)) return Fail(error, "the replay is damaged (its checksum does not match)");

  const std::string cut = "the replay is cut short";
  std::uint8_t length = 0;
  if (!r.Byte(length) || !r.Text(replay.version, length)) return Fail(error, cut);
  if (length > MaxVersionLength || !IsPrintable(replay.version)) return Fail(error, "the replay's version is not text");
  std::uint8_t mode = 0;
  if (!r.Byte(mode)) return Fail(error, cut);
  if (mode > 1) return Fail(error, "unknown game mode " + std::to_string(mode));
  replay.mode = static_cast<Mode>(mode);
  if (replay.mode == Mode::Daily) {
    if (!r.Text(replay.date, 10)) return Fail(error, cut);
    if (!Modules::Internal::DailyCalendar::ParseDate(replay.date)) return Fail(error, "the daily game's date is not a date");
  }
  std::uint64_t score = 0, frameCount = 0;
  std::uint8_t cause = 0, codeForm = 0;
  if (!r.Fixed(replay.seed, 8) || !r.Varint(score) || !r.Byte(cause) || !r.Varint(frameCount) || !r.Byte(codeForm))
    return Fail(error, cut);
  // The bound also lets the score fit the int it is cast to below.
  if (score > 1000000000u) return Fail(error, "the score is out of range");
  if (cause > 1) return Fail(error, "unknown end cause " + std::to_string(cause));
  replay.score = static_cast<int>(score);
  replay.endCause = static_cast<EndCause>(cause);
  // A run byte stands for at most 64 frames, so the count cannot outgrow the file.
  if (frameCount > MaxFrames) return Fail(error, "too many frames for a game");
  if (frameCount > RunLimit * static_cast<std::uint64_t>(r.Left())) return Fail(error, cut);
  if (codeForm > RunCodes) return Fail(error, "unknown frame-time form " + std::to_string(codeForm));

  std::vector<std::uint8_t> codes;
  if (codeForm == PackedCodes) {
    for (std::uint64_t i = 0; i < frameCount; i += 4) {
      std::uint8_t b = 0;
      if (!r.Byte(b)) return Fail(error, cut);
      for (std::uint64_t k = 0; k < 4 && i + k < frameCount; ++k) codes.push_back((b >> (2 * k)) & 3);
    }
  } else {
    while (codes.size() < frameCount) {
      std::uint8_t b = 0;
      if (!r.Byte(b)) return Fail(error, cut);
      const std::size_t n = (b & 0x3f) + 1u;
      // The runs must add up to exactly the frame count; one that would overshoot is refused
      // before it is added.
      if (codes.size() + n > frameCount) return Fail(error, "the frame times run past the last frame");
      codes.insert(codes.end(), n, static_cast<std::uint8_t>(b >> 6));
    }
  }
  RecentTimes recent;
  replay.frames.resize(frameCount);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    std::uint32_t bits = 0;
    if (codes[i] == NewTime) {
      std::uint64_t ms = 0, v = 0;
      if (!r.Varint(ms)) return Fail(error, cut);
      if (ms == 0) {
        if (!r.Fixed(v, 4)) return Fail(error, cut);
        bits = static_cast<std::uint32_t>(v);
      } else {
        // 1001 stands for 1000 ms, the longest time Encode writes in this form.
        if (ms > 1001) return Fail(error, "frame " + std::to_string(i) + " has an impossible frame time");
        bits = FloatBits(static_cast<float>(ms - 1) / 1000.0f);
      }
      recent.Push(bits);
    } else {
      // No time is held at the start, so the first frame's code has to be NewTime.
      if (!recent.Has(codes[i])) return Fail(error, "a frame time refers to one not given yet");
      bits = recent.Use(codes[i]);
    }
    const float dt = BitsFloat(bits);
    // The exact form can carry any bit pattern. NaN is false in both comparisons, so the finite
    // test is what catches it.
    if (!std::isfinite(dt) || dt < 0 || dt > engine::Time::MaxDeltaTime)
      return Fail(error, "frame " + std::to_string(i) + " has an impossible frame time");
    replay.frames[i].dt = dt;
    // Each frame starts as a lone clock step; the events below replace the steps of the frames
    // they name.
    replay.frames[i].Add(Op::Clock);
  }

  std::uint64_t events = 0;
  if (!r.Varint(events)) return Fail(error, cut);
  // An event takes at least two bytes, so a count above the bytes left is refused before the loop.
  if (events > r.Left()) return Fail(error, cut);
  std::uint64_t at = 0;
  bool any = false, lastWasFrame = false;
  for (std::uint64_t e = 0; e < events; ++e) {
    std::uint64_t gap = 0, tag = 0;
    if (!r.Varint(gap) || !r.Varint(tag)) return Fail(error, cut);
    // Limiting the gap before it is added keeps `at` from wrapping round.
    if (gap > frameCount) return Fail(error, "an event lies past the last frame");
    at += gap;
    // One entry a frame, and a revive comes before its frame's entry, never twice in one place.
    if (any && gap == 0 && (lastWasFrame || tag == 0)) return Fail(error, "two events for one frame");
    any = true;
    if (tag == 0) {
      // A revive may stand at `frameCount` itself, after the last frame, while a frame's entry
      // needs an index below it.
      if (at > frameCount) return Fail(error, "a revive lies past the last frame");
      replay.revives.push_back(static_cast<std::uint32_t>(at));
      lastWasFrame = false;
      continue;
    }
    if (at >= frameCount) return Fail(error, "an event lies past the last frame");
    const std::uint64_t count = tag & 0xf;
    const std::uint64_t ops = tag >> 4;
    // The count is at most 15, so the shift stays at 30 or less. Bits set beyond the last counted
    // step are refused.
    if (count == 0 || ops >> (2 * count) != 0) return Fail(error, "a frame's steps are malformed");
    Frame& f = replay.frames[at];
    f.count = 0;
    f.ops = 0;
    for (std::uint64_t k = 0; k < count; ++k) {
      const auto op = static_cast<std::uint8_t>((ops >> (2 * k)) & 3);
      // Two bits can also hold 3, which is no step.
      if (op > static_cast<std::uint8_t>(Op::Clock)) return Fail(error, "unknown step " + std::to_string(op));
      f.Add(static_cast<Op>(op));
    }
    // Encode leaves such frames out, since they are what an unlisted frame already means.
    if (f.IsClockOnly()) return Fail(error, "a frame is listed without a tap");
    lastWasFrame = true;
  }
  if (r.Left() != 0) return Fail(error, "the replay has bytes after its end");
  return true;
}

bool Replay::Load(const std::string& path, Replay& replay, std::string& error) {
  kits::common::TextFile::ReadResult read = kits::common::TextFile::Read(path, MaxFileBytes);
  if (read.status == kits::common::TextFile::Status::Absent) return Fail(error, path + ": no such file");
  if (read.status == kits::common::TextFile::Status::TooLarge) return Fail(error, path + ": too large for a replay");
  if (read.status != kits::common::TextFile::Status::Ok) return Fail(error, path + ": " + read.error);
  // Parse gives only the reason, so the path is put in front here, as in the messages above.
  if (!Parse(read.content, replay, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

std::string Replay::SummaryJson() const {
  std::string json = "{\"mode\":\"" + std::string(ModeName(mode)) + "\"";
  if (mode == Mode::Daily) json += ",\"date\":\"" + date + "\"";
  // The seed as text: a JSON number loses 64-bit integers in many readers.
  json += ",\"seed\":\"" + std::to_string(seed) + "\",\"score\":" + std::to_string(score) + ",\"endCause\":\"" +
          EndCauseName(endCause) + "\",\"revives\":" + std::to_string(revives.size()) + "}";
  return json;
}

}  // namespace Game
