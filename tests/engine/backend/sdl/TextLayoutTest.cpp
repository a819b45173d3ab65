/*
 * Checks how text is broken into lines and how its pixel size is fitted to a box, using arithmetic
 * in place of a font so that expected numbers can be worked out by hand. Break takes a measure of
 * the text alone, while FitPixels takes a measure and metrics that also depend on the size. The
 * last test feeds the size chosen by FitPixels back into Break, so the two must agree on where
 * lines end.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/backend/sdl/TextLayout.hpp"
#include "engine/ui/InputField.hpp"

using engine::TextLayout;

namespace sdl_tests {
namespace {

// Every character (code point) is 10 pixels wide.
int Measure(const std::string& s) { return engine::Utf8Length(s) * 10; }

std::vector<std::string> Lines(const std::string& text, int width) {
  std::vector<std::string> out;
  for (const auto& line : TextLayout::Break(text, width, Measure)) out.push_back(line.text);
  return out;
}

struct Case {
  const char* text;
  // In pixels, at 10 a character; 0 turns wrapping off.
  int width;
  std::vector<std::string> lines;
};

// A line may fill the width exactly: "one two" measures 70 and stays whole at 70. In "ab abcdefgh
// cd" at 50, the 80-pixel word starts a new line and is cut after five characters; "fgh cd" would
// then need 60, so "cd" moves down.
TEST(TextLayoutTest, BreaksAtLineFeedsAndBetweenWords) {
  const Case cases[] = {
      {"", 100, {""}},
      {"short", 100, {"short"}},
      {"no wrap at all here", 0, {"no wrap at all here"}},
      {"one two three", 70, {"one two", "three"}},
      {"one two three", 80, {"one two", "three"}},
      {"one  two", 40, {"one", "two"}},                    // spaces at the break go
      {"a\nb\n\nc", 100, {"a", "b", "", "c"}},              // line feeds always break
      {"trailing\n", 100, {"trailing", ""}},
      {"abcdefghij", 40, {"abcd", "efgh", "ij"}},          // a word wider than the line
      {"ab abcdefgh cd", 50, {"ab", "abcde", "fgh", "cd"}},
      {"Новый рекорд!!!", 80, {"Новый", "рекорд!!", "!"}},  // characters, not bytes
      {"windows\r\nline", 100, {"windows", "line"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.text, c.width), c.lines) << '"' << c.text << "\" at " << c.width;
}

TEST(TextLayoutTest, NoLineIsWiderThanTheWidthAndWidthsAreMeasured) {
  std::string text = "Credits:\nIcons in the game - someone from somewhere\nMusic - another from elsewhere";
  for (int width : {30, 55, 120, 400}) {
    for (const auto& line : TextLayout::Break(text, width, Measure)) {
      EXPECT_LE(line.width, std::max(width, 10)) << line.text;
      // Spaces dropped at a break must not be counted in the reported width.
      EXPECT_EQ(line.width, Measure(line.text));
    }
  }
}

// At a size of px pixels every character is px / 2 wide; lines are px tall, 1.2 px apart.
int SizedMeasure(const std::string& s, int px) { return engine::Utf8Length(s) * px / 2; }
engine::TextMetrics SizedMetrics(int px) { return {px * 6 / 5, px}; }

struct FitCase {
  const char* text;
  engine::TextBox box;  // width, height, wrap, max, min
  int pixels;
  const char* why;
};

// For "aa bb cc", size 17 makes "aa bb" 42 wide, over 40, and three lines are 2 * 20 + 17 = 57
// tall, over 50. Size 16 makes it exactly 40, and two lines take 19 + 16 = 35. Width may push the
// size under the minimum, height may not.
TEST(TextLayoutTest, FitPicksTheLargestSizeThatKeepsEveryWordWholeInsideTheBox) {
  const FitCase cases[] = {
      {"abc def", {70, 100, true, 20, 10}, 20, "fits at its own size"},
      {"", {10, 10, true, 20, 10}, 20, "nothing to fit"},
      {"ПРОДОЛЖИТЬ?", {60, 100, true, 20, 10}, 11, "one long word shrinks instead of breaking (11 chars)"},
      {"abcdefgh", {60, 100, true, 20, 10}, 15, "the largest size at which the word is not wider than the box"},
      {"aa bb cc", {40, 50, true, 20, 5}, 16, "three lines are too tall: smaller, on two lines"},
      {"ab\ncd", {100, 30, true, 20, 5}, 14, "line feeds count in the height"},
      {"abcdefghij", {30, 10, true, 20, 10}, 6, "below the minimum rather than cut inside the word"},
      {"a b c d", {30, 100, false, 20, 10}, 8, "a single-line label shrinks to the width"},
      {"abcdefghijklmnopqrstuvwxyz", {20, 100, true, 20, 10}, 10, "nothing fits: the minimum"},
      {"aaaa bbbb cccc dddd", {40, 20, true, 20, 10}, 10, "too tall even at the minimum: the minimum"},
  };
  for (const FitCase& c : cases) {
    int px = TextLayout::FitPixels(c.text, c.box, SizedMeasure, SizedMetrics);
    EXPECT_EQ(px, c.pixels) << c.why << ": \"" << c.text << '"';
  }
}

TEST(TextLayoutTest, FittedTextBreaksOnlyBetweenWords) {
  // A caption too long for a button, over many widths: at the chosen size every line is whole words.
  const std::string text = "Поделиться результатом сейчас";
  for (int width = 60; width <= 400; width += 7) {
    engine::TextBox box{width, 200, true, 40, 16};
    int px = TextLayout::FitPixels(text, box, SizedMeasure, SizedMetrics);
    // Break measures text only, so the chosen size is bound here.
    auto measure = [px](const std::string& s) { return SizedMeasure(s, px); };
    for (const auto& line : TextLayout::Break(text, width, measure)) {
      EXPECT_LE(line.width, width);
      // The added spaces make a match start and end at word edges, so a piece cut from a word is
      // not found.
      EXPECT_NE((" " + text + " ").find(" " + line.text + " "), std::string::npos)
          << "\"" << line.text << "\" is not whole words at width " << width;
    }
  }
}

}  // namespace
}  // namespace sdl_tests
