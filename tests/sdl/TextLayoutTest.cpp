/*
 * Checks how TextLayout::Break cuts a text into lines, with a made-up measure in place of a font
 * so that the expected breaks can be counted by hand. The first test compares the texts of the
 * lines for chosen inputs; the second goes through several widths and checks the width stored with
 * each line.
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
  int width;
  std::vector<std::string> lines;
};

TEST(TextLayoutTest, BreaksAtLineFeedsAndBetweenWords) {
  // In the 50 pixel case five characters fit: the long word starts on a line of its own instead of
  // filling up the one with "ab", and "fgh cd" would need 60, so "cd" wraps too.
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
  // 55 is no multiple of 10: there a line holds at most five characters, 50 pixels.
  for (int width : {30, 55, 120, 400}) {
    for (const auto& line : TextLayout::Break(text, width, Measure)) {
      EXPECT_LE(line.width, std::max(width, 10)) << line.text;
      EXPECT_EQ(line.width, Measure(line.text));
    }
  }
}

}  // namespace
}  // namespace sdl_tests
