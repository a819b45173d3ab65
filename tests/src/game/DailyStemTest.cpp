/*
 * Guards the chain that turns a calendar date into a stem: ParseDate gives a day number, SeedOfDay
 * a seed, and StemRows the sides of the rows. The result is compared with the pinned letters
 * twice, once from the plain function and once from the stem component in the play scene, so the
 * two cannot drift apart unnoticed.
 */
#include <gtest/gtest.h>

#include <string>

#include "src/constants/CGame.hpp"
#include "src/game/StemRows.hpp"
#include "src/modules/internal/DailyCalendar.hpp"
#include "tests/src/game/DailyStemPins.hpp"
#include "tests/src/game/PlayScene.hpp"

namespace game_tests {
namespace {

using Modules::Internal::DailyCalendar;

// Keeps the first letter of each side name, which is enough to compare with the L, R and N of the
// pins.
std::string Letters(const std::vector<std::string>& sides) {
  std::string letters;
  for (const std::string& side : sides) letters += side[0];
  return letters;
}

// The stems of fixed days are pinned: the web build runs the same check (tests/web).
TEST(DailyStemTest, TheFirstFiftyRowsOfTwoDaysArePinned) {
  for (const daily_pins::Pin& pin : daily_pins::Pins) {
    SCOPED_TRACE(pin.date);
    const auto day = DailyCalendar::ParseDate(pin.date);
    // Stops the test before an empty optional is dereferenced below.
    ASSERT_TRUE(day.has_value());
    EXPECT_EQ(Letters(Game::StemRows(DailyCalendar::SeedOfDay(*day), 50)), pin.rows);
  }
}

TEST(DailyStemTest, DatesRoundTripAndBadOnesAreRefused) {
  struct Case {
    const char* text;
    int day;  // -1: refused
  };
  // Days count from 1970-01-01 as 0. For 2027-01-02 that is 57 x 365 = 20805, plus 14 leap days,
  // plus 1, which gives 20820. The refused dates cover a leap day in a common year, month and day
  // out of range, a day before the epoch and wrong formatting.
  const Case cases[] = {
      {"1970-01-01", 0}, {"2027-01-02", 20820}, {"2024-02-29", 19782}, {"9999-12-31", 2932896},
      {"2023-02-29", -1}, {"2027-13-01", -1}, {"2027-00-10", -1}, {"2027-01-32", -1}, {"1969-12-31", -1},
      {"2027-1-02", -1},  {"2027/01/02", -1}, {"", -1},           {"2027-01-0x", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto day = DailyCalendar::ParseDate(c.text);
    if (c.day < 0) {
      EXPECT_FALSE(day.has_value());
      continue;
    }
    ASSERT_TRUE(day.has_value());
    EXPECT_EQ(*day, c.day);
    EXPECT_EQ(DailyCalendar::FormatDate(*day), c.text);
  }
  // Neighbouring days get unrelated stems.
  EXPECT_NE(Letters(Game::StemRows(DailyCalendar::SeedOfDay(20820), 50)),
            Letters(Game::StemRows(DailyCalendar::SeedOfDay(20821), 50)));
}

class DailyStemSceneTest : public PlaySceneTest {};

// The play scene's own stem, seeded as a daily game, grows exactly the pinned rows.
TEST_F(DailyStemSceneTest, TheStemComponentDrawsThePinnedRows) {
  const daily_pins::Pin& pin = daily_pins::Pins[0];
  // The seed has to be set before Grow, which draws the first rows from it.
  mainstay->SeedRows(DailyCalendar::SeedOfDay(*DailyCalendar::ParseDate(pin.date)));
  mainstay->Grow();
  std::string letters;
  for (int i = 0; i < 15; ++i) letters += RowSide(i)[0];
  // Grow supplies 15 rows, and each of the 35 moves brings one new row in at index 14, together
  // the 50 of the pin.
  for (int k = 0; k < 35; ++k) {
    mainstay->MoveDown();
    letters += RowSide(14)[0];
  }
  EXPECT_EQ(letters, pin.rows);
}

}  // namespace
}  // namespace game_tests
