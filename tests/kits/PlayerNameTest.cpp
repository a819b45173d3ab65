// The rule for players' names, shared by the game's name field and the scores service.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Utf8.hpp"
#include "kits/scores/PlayerName.hpp"

namespace {

using kits::scores::PlayerName;
using Fault = PlayerName::Fault;

// Check() names the fault while Clean() returns the name or nothing, so each row asks both and
// requires that they agree.
TEST(PlayerNameTest, CleanAllowsNamesOfEveryScriptAndTrimsThem) {
  const struct {
    const char* what;
    // A std::string, not a C string, so that the NUL row keeps its 7 bytes; cut at the NUL it
    // would read "Ann", which is an allowed name.
    std::string in;
    Fault fault;
    std::string out;  // the clean name when allowed
  } cases[] = {
      {"latin", "Gamer", Fault::None, "Gamer"},
      {"digits, '-', '_' and an inner space", "Ann-2_b c", Fault::None, "Ann-2_b c"},
      {"spaces around go", "   Ann   ", Fault::None, "Ann"},
      {"cyrillic", "Зобрин", Fault::None, "Зобрин"},
      {"greek, cjk", "Ωμέγα李", Fault::None, "Ωμέγα李"},
      {"three characters", "abc", Fault::None, "abc"},
      // Characters, not bytes: 16 Cyrillic letters are 32 bytes.
      {"16 cyrillic letters", "абвгдеёжзийклмно", Fault::None, "абвгдеёжзийклмно"},
      {"16 latin letters", "abcdefghijklmnop", Fault::None, "abcdefghijklmnop"},
      {"two characters", "ab", Fault::TooShort, ""},
      {"two after trimming", "  ab  ", Fault::TooShort, ""},
      {"empty", "", Fault::TooShort, ""},
      {"17 characters", "abcdefghijklmnopq", Fault::TooLong, ""},
      {"17 cyrillic letters", "абвгдеёжзийклмноп", Fault::TooLong, ""},
      {"far too many bytes", std::string(300, 'a'), Fault::TooLong, ""},
      {"emoji", "Ann\xF0\x9F\x98\x80", Fault::BadCharacter, ""},
      {"a line feed", "Ann\nBob", Fault::BadCharacter, ""},
      {"a tab", "Ann\tBob", Fault::BadCharacter, ""},
      {"a NUL byte", std::string("Ann\0Bob", 7), Fault::BadCharacter, ""},
      {"a C1 control", "Ann\xC2\x85", Fault::BadCharacter, ""},
      {"a right-to-left override",
       "Ann\xE2\x80\xAE"
       "boB",
       Fault::BadCharacter, ""},
      {"punctuation", "Ann!", Fault::BadCharacter, ""},
      {"markup", "<b>Ann</b>", Fault::BadCharacter, ""},
      {"not UTF-8", "Ann\xFF", Fault::BadCharacter, ""},
      {"an overlong slash", "Ann\xC0\xAF", Fault::BadCharacter, ""},
      {"a cut sequence", "Ann\xD0", Fault::BadCharacter, ""},
      {"a no-break space",
       "Ann\xC2\xA0"
       "Bob",
       Fault::BadCharacter, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PlayerName::Check(c.in), c.fault);
    const auto clean = PlayerName::Clean(c.in);
    EXPECT_EQ(clean.has_value(), c.fault == Fault::None);
    if (clean) {
      EXPECT_EQ(*clean, c.out);
      // Cleaning twice must change nothing: "   Ann   " gives "Ann", and "Ann" gives "Ann" again.
      // A stored clean name can therefore go through the rule once more without being altered.
      EXPECT_EQ(PlayerName::Clean(*clean), clean) << "a clean name is clean as it is";
    }
  }
}

// What the board hands the game is drawn as it comes, so it is made safe to draw whatever it is.
TEST(PlayerNameTest, ForDisplayKeepsPlainTextOfBoundedLength) {
  // Nothing is refused here, unlike in Clean(): a bad input still yields a string, empty at worst.
  // In the row of spaces, two spaces, a no-break space and one more space between the words fold
  // into a single plain space, while line ends are dropped without leaving a space.
  const struct {
    const char* what;
    std::string in;
    std::string out;
  } cases[] = {
      {"a clean name", "Зобрин", "Зобрин"},
      {"empty", "", ""},
      {"controls go", "A\x01n\x1Bn\x7F\xC2\x9B", "Ann"},
      {"line ends go", "Ann\r\nBob", "AnnBob"},
      {"direction overrides and hidden marks go", "\xE2\x80\xAEnnA\xE2\x80\x8B\xEF\xBB\xBF", "nnA"},
      {"runs of spaces fold, ends trimmed", "  Ann  \xC2\xA0 Bob  ", "Ann Bob"},
      {"cut at 16 characters", "абвгдеёжзийклмнопрст", "абвгдеёжзийклмно"},
      {"bad bytes become the replacement character", "Ann\xFF", "Ann\xEF\xBF\xBD"},
      {"a script the font lacks stays as it is", "\xE0\xB8\x81\xE0\xB8\x82\xE0\xB8\x83",
       "\xE0\xB8\x81\xE0\xB8\x82\xE0\xB8\x83"},
      {"only controls", "\x01\x02\x03", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string shown = PlayerName::ForDisplay(c.in);
    EXPECT_EQ(shown, c.out);
    // The result must be valid UTF-8 even when the input is not, so a cut has to fall between
    // characters. The 20 Cyrillic letters above are 40 bytes and keep 16 letters, or 32 bytes; a
    // limit counted in bytes would keep 8.
    EXPECT_TRUE(engine::Utf8::IsValid(shown));
  }
  // A megabyte of anything is cut long before it is drawn.
  EXPECT_EQ(PlayerName::ForDisplay(std::string(1 << 20, 'x')), std::string(16, 'x'));
}

}  // namespace
