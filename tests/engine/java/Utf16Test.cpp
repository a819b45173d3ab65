/*
 * Checks conversion between UTF-8 and UTF-16 in both directions, with malformed input turned into
 * U+FFFD instead of an error.
 */
#include <gtest/gtest.h>

#include "engine/java/Utf16.hpp"

namespace {

using engine::java::Utf16;

TEST(Utf16, ValidTextRoundTrips) {
  // The last text sits on the encoding limits: U+007F, U+0080, U+FFFF and U+10FFFF.
  for (const std::string text : {"", "abc", "Новый рекорд!!!", "😀👍🏽", "𝄞 and €", "\x7f\xc2\x80\xef\xbf\xbf\xf4\x8f\xbf\xbf"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Utf16::ToUtf8(Utf16::FromUtf8(text)), text);
  }
}

TEST(Utf16, CharactersOutsideTheBmpBecomeSurrogatePairs) {
  // U+1F600 less 0x10000 is 0xF600: its upper bits 0x3D give 0xD83D, its lower ten bits 0x200 give
  // 0xDE00.
  EXPECT_EQ(Utf16::FromUtf8("😀"), std::u16string({char16_t(0xD83D), char16_t(0xDE00)}));
  EXPECT_EQ(Utf16::ToUtf8(std::u16string({char16_t(0xD83D), char16_t(0xDE00)})), "😀");
}

TEST(Utf16, MalformedInputBecomesOneReplacementPerBadSequence) {
  struct Case {
    std::string in;
    std::u16string out;
  };
  // Some literals are split because a hex escape would swallow a following b or A as another
  // digit.
  const std::vector<Case> cases = {
      {"a\xff" "b", u"a\uFFFDb"},
      {"\xc0\xaf", u"\uFFFD"},             // overlong '/'
      {"\xed\xa0\x80", u"\uFFFD"},         // a surrogate encoded as UTF-8
      {"\xf4\x90\x80\x80", u"\uFFFD"},     // past U+10FFFF
      {"x\xf0\x9f", u"x\uFFFD"},           // cut short at the end
      {"\xe2\x82" "A", u"\uFFFDA"},        // cut short before a letter, which survives
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Utf16::FromUtf8(c.in), c.out);
  }
}

TEST(Utf16, LoneSurrogatesBecomeReplacements) {
  EXPECT_EQ(Utf16::ToUtf8(std::u16string({u'a', char16_t(0xD800), u'b'})), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(Utf16::ToUtf8(std::u16string({char16_t(0xDC00)})), "\xEF\xBF\xBD");
}

}  // namespace
