/*
 * Runs a table of valid and broken UTF-8 through the validity check and the repair, and requires
 * the two to agree. Valid text must come back unchanged, and repaired text must itself be valid.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Utf8.hpp"

namespace {

using engine::Utf8;

const std::string kFffd = "\xef\xbf\xbd";

TEST(Utf8Test, EachMalformedSequenceBecomesOneReplacement) {
  struct Case {
    const char* what;
    std::string text;
    std::string repaired;  // empty: valid as it stands
  };
  const Case cases[] = {
      {"ASCII", "plain text", ""},
      {"Cyrillic and an emoji", "\xd0\xa0\xd0\xb5 \xf0\x9f\x98\x80", ""},
      {"a U+FFFD written out", "a" + kFffd + "b", ""},
      {"a stray continuation byte", "a\x80!", "a" + kFffd + "!"},
      {"a byte that starts nothing", "\xff\xfe", kFffd + kFffd},
      {"a sequence cut by the end", "caf\xc3", "caf" + kFffd},
      {"a sequence cut by ASCII", "ab\xe2\x82z", "ab" + kFffd + "z"},
      {"an overlong slash", "\xc0\xaf", kFffd},
      {"a surrogate", "\xed\xa0\x80", kFffd},
      {"past U+10FFFF", "\xf4\x90\x80\x80", kFffd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The empty string doubles as the mark for valid input. For "ab\xe2\x82z" the two bytes of the
    // cut sequence give one U+FFFD, while "\xff\xfe" gives two.
    EXPECT_EQ(Utf8::IsValid(c.text), c.repaired.empty());
    const std::string repaired = Utf8::Repaired(c.text);
    EXPECT_EQ(repaired, c.repaired.empty() ? c.text : c.repaired);
    EXPECT_TRUE(Utf8::IsValid(repaired));
  }
}

}  // namespace
