#pragma once
// The first 50 rows of two days' stems (L left, R right, N none), as the desktop and the web
// build both draw them. A change here is a change of every player's daily stem for that day.
namespace daily_pins {

struct Pin {
  const char* date;
  const char* rows;
};

inline constexpr Pin Pins[] = {
    {"2027-01-02", "RNRNLNRNLNLNRNRNRNLNRNLNLNRNRNRNLNRNRNLNLNLNLNLNLN"},
    {"2030-02-28", "LNLNLNLNLNRNRNLNRNRNLNRNLNLNRNLNRNNNRNRNRNRNRNRNRN"},
};

}  // namespace daily_pins
