/*
 * Turns raw UTF-8 text into a name fit to show, or into nothing. CleanPlayerName has Decode split
 * the text into code points and the byte offset of each, judges the code points, then uses the
 * offsets to cut the result out of the original bytes, so nothing is encoded again.
 */
#include "server/PlayerName.hpp"

#include <cwctype>
#include <locale.h>
#include <vector>

namespace scores {

namespace {

// Strict UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool Decode(const std::string& text, std::vector<char32_t>& out, std::vector<std::size_t>& offsets) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t c = 0;
    if (b < 0x80) {
      c = b;
    } else if (b >= 0xC2 && b <= 0xDF) {
      extra = 1, c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2, c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3, c = b & 0x07;
    } else {
      return false;
    }
    // Refuses a sequence cut short by the end of the text, which keeps the loop below inside it.
    if (extra > 0 && i + static_cast<std::size_t>(extra) >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char n = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((n & 0xC0) != 0x80) return false;
      // Each trailing byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      c = (c << 6) | (n & 0x3F);
    }
    if ((extra == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)))
      return false;
    out.push_back(c);
    offsets.push_back(i);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

// The C library's Unicode tables tell letters of every script; C.UTF-8 has them whatever the
// process's own locale is.
bool IsLetter(char32_t c) {
  // Made once and kept for the process; if it cannot be made, only ASCII letters pass.
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return utf8 && iswalpha_l(static_cast<wint_t>(c), utf8);
}

}  // namespace

std::optional<std::string> CleanPlayerName(const std::string& utf8) {
  std::vector<char32_t> chars;
  std::vector<std::size_t> offsets;
  if (utf8.size() > 256 || !Decode(utf8, chars, offsets)) return std::nullopt;
  // Gives offsets[end] a value when nothing is trimmed at the end.
  offsets.push_back(utf8.size());
  std::size_t begin = 0, end = chars.size();
  while (begin < end && chars[begin] == U' ') ++begin;
  while (end > begin && chars[end - 1] == U' ') --end;
  if (end - begin < 3 || end - begin > 16) return std::nullopt;
  for (std::size_t i = begin; i < end; ++i) {
    const char32_t c = chars[i];
    if (!(IsLetter(c) || (c >= '0' && c <= '9') || c == U' ' || c == U'-' || c == U'_')) return std::nullopt;
  }
  // For "  Zoë " begin is 2 and end is 5, so the four bytes from offset 2 up to 6 are taken.
  return utf8.substr(offsets[begin], offsets[end] - offsets[begin]);
}

}  // namespace scores
