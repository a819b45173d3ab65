/*
 * Tests the replay byte format without any scene. Replays put together by FrameOf and Played go
 * through Encode and Parse and must come back with equal fields and equal bytes, and long games
 * must stay under a size limit. Damaged or altered bytes must be refused with a message that names
 * the cause. Random frame times come from generators with fixed seeds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/PortableRandom.hpp"
#include "src/game/Replay.hpp"

namespace game_tests {
namespace {

using Game::Replay;
using Op = Replay::Op;

// Operations keep the order given: {Right, Clock} is a tap followed by the clock.
Replay::Frame FrameOf(float dt, std::vector<Op> ops) {
  Replay::Frame f;
  f.dt = dt;
  for (Op op : ops) f.Add(op);
  return f;
}

// A game of `taps` taps, `gap` clock frames apart, with frame times from `dt(i)`.
Replay Played(int taps, int gap, const std::function<float(int)>& dt) {
  Replay r;
  r.version = "1.0.0";
  r.seed = 0x0123456789abcdefULL;
  r.score = taps;
  r.endCause = Replay::EndCause::TimeOut;
  // Runs on through taps and gaps, so dt sees each frame index once. There are taps * (gap + 1)
  // frames: 100 taps with a gap of 18 make 1900.
  int i = 0;
  for (int t = 0; t < taps; ++t) {
    r.frames.push_back(FrameOf(dt(i++), {t % 2 ? Op::Left : Op::Right, Op::Clock}));
    for (int k = 0; k < gap; ++k) r.frames.push_back(FrameOf(dt(i++), {Op::Clock}));
  }
  return r;
}

void ExpectSame(const Replay& a, const Replay& b) {
  EXPECT_EQ(a.version, b.version);
  EXPECT_EQ(a.mode, b.mode);
  EXPECT_EQ(a.date, b.date);
  EXPECT_EQ(a.seed, b.seed);
  EXPECT_EQ(a.score, b.score);
  EXPECT_EQ(a.endCause, b.endCause);
  EXPECT_EQ(a.revives, b.revives);
  // Has to stop here on a difference, as the loop indexes both lists by the length of the first.
  ASSERT_EQ(a.frames.size(), b.frames.size());
  for (std::size_t i = 0; i < a.frames.size(); ++i) {
    // Bit for bit: the rules see exactly the recorded times.
    std::uint32_t x = 0, y = 0;
    // Comparing bits also tells 0.0 from -0.0, which == would call equal.
    std::memcpy(&x, &a.frames[i].dt, 4);
    std::memcpy(&y, &b.frames[i].dt, 4);
    ASSERT_EQ(x, y) << "frame " << i;
    ASSERT_EQ(a.frames[i].count, b.frames[i].count) << "frame " << i;
    ASSERT_EQ(a.frames[i].ops, b.frames[i].ops) << "frame " << i;
  }
}

TEST(ReplayFormatTest, GamesComeBackExactlyFromTheirBytes) {
  engine::PortableRandom jitter(7);
  struct Case {
    const char* name;
    Replay replay;
  };
  // Frame times go from one repeated value, through a few whole milliseconds, to 120 different
  // ones (20 taps of 6 frames), so the format is tried with and without repetition.
  std::vector<Case> cases = {
      {"empty", Replay{}},
      {"fixed 1/60", Played(100, 18, [](int) { return 1.0f / 60.0f; })},
      {"measured milliseconds", Played(100, 18, [&](int) { return static_cast<float>(jitter.Between(15, 18)) / 1000; })},
      {"every time new", Played(20, 5, [](int i) { return 0.001f + static_cast<float>(i) * 1e-5f; })},
  };
  Replay daily = Played(3, 2, [](int) { return 0.02f; });
  daily.mode = Replay::Mode::Daily;
  daily.date = "2027-01-02";
  daily.endCause = Replay::EndCause::Obstacle;
  // Revived twice, the second time at the very end; a frame of several taps around the clock.
  daily.revives = {4, static_cast<std::uint32_t>(daily.frames.size() + 2)};
  // Played gave 9 frames and the revives were set to 4 and 9 + 2 = 11. This insertion and the next
  // line bring the count to 11, so the second revive falls just after the last frame. The frame
  // put in at 4 has a tap but no clock.
  daily.frames.insert(daily.frames.begin() + 4, FrameOf(0.0f, {Op::Left}));
  daily.frames.push_back(FrameOf(0.01f, {Op::Left, Op::Clock, Op::Right, Op::Right}));
  cases.push_back({"daily, revived", daily});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = c.replay.Encode();
    Replay back;
    std::string error;
    ASSERT_TRUE(Replay::Parse(bytes, back, error)) << error;
    ExpectSame(c.replay, back);
    // Encoding again shows that Parse lost nothing and that one replay has one byte form.
    EXPECT_EQ(back.Encode(), bytes);
  }
}

TEST(ReplayFormatTest, AHundredPointGameTakesAFewHundredBytes) {
  engine::PortableRandom jitter(3);
  // About 20 s of play at 60 frames a second.
  const Replay fixed = Played(100, 12, [](int) { return 1.0f / 60.0f; });
  const Replay measured = Played(100, 12, [&](int) { return jitter.Between(0, 9) == 0 ? 0.017f : 0.016f; });
  // 100 taps of 13 frames are 1300 frames, so 400 bytes leave less than a third of a byte for
  // each: equal frames cannot be stored one by one.
  EXPECT_LT(fixed.Encode().size(), 400u);
  EXPECT_LT(measured.Encode().size(), 800u);
}

TEST(ReplayFormatTest, BadOrForeignBytesAreRefusedWithAReason) {
  const std::string good = Played(5, 3, [](int) { return 1.0f / 60.0f; }).Encode();
  // Re-seals a changed body with a valid checksum, to reach the checks behind it.
  auto sealed = [](std::string body) {
    std::uint32_t h = 2166136261u;
    // The unsigned type matters: a negative char would be sign-extended and flip the upper bits of
    // the hash.
    for (unsigned char c : body) h = (h ^ c) * 16777619u;
    // Lowest byte first: a hash of 0x11223344 is appended as 44 33 22 11.
    for (int i = 0; i < 4; ++i) body.push_back(static_cast<char>(h >> (8 * i)));
    return body;
  };
  // The last four bytes are the checksum, which sealed() puts back after a change.
  const std::string body = good.substr(0, good.size() - 4);
  std::string wrongFormat = body;
  // Index 4 is the format byte, right behind the four characters of "ZRRP".
  wrongFormat[4] = 9;
  std::string badMode = body;
  badMode[6 + 5] = 7;  // after the magic, the format, the length byte and "1.0.0"
  // Encode writes the 0.5 s frame with a valid checksum, so the refusal has to come from Parse's
  // check of the time itself.
  std::string tooLateTime = Played(1, 0, [](int) { return 0.5f; }).Encode();

  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"nothing", "", "not a replay"},
      {"a text file", "hello, world", "not a replay"},
      {"magic only", "ZRRP", "cut short"},
      {"a newer format", sealed(wrongFormat), "format 9"},
      {"a flipped bit", [&] { std::string b = good; b[b.size() / 2] ^= 1; return b; }(), "checksum"},
      {"cut in half", good.substr(0, good.size() / 2), ""},
      {"an unknown mode", sealed(badMode), "mode 7"},
      {"a frame time above the clamp", tooLateTime, "impossible frame time"},
      {"bytes after the end", sealed(body + "x"), "after its end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Replay r;
    std::string error;
    EXPECT_FALSE(Replay::Parse(c.bytes, r, error));
    EXPECT_FALSE(error.empty());
    // The reason is looked for anywhere in the message, so the wording around it may change
    // freely.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace game_tests
