// Built with the web build's compiler and standard library (em++, libc++) and run under node by
// `make web-test`: the daily stems it draws must be the pinned ones the desktop tests check.
#include <cstdio>
#include <string>

#include "src/game/StemRows.hpp"
#include "src/modules/internal/DailyCalendar.hpp"
#include "tests/src/game/DailyStemPins.hpp"

int main() {
  using Modules::Internal::DailyCalendar;
  int failures = 0;
  for (const daily_pins::Pin& pin : daily_pins::Pins) {
    std::string drawn;
    for (const std::string& side : Game::StemRows(DailyCalendar::SeedOfDay(*DailyCalendar::ParseDate(pin.date)), 50))
      drawn += side[0];
    const bool same = drawn == pin.rows;
    std::printf("daily stem %s: %s\n", pin.date, same ? "as pinned" : ("DIFFERS: " + drawn).c_str());
    failures += same ? 0 : 1;
  }
  return failures == 0 ? 0 : 1;
}
