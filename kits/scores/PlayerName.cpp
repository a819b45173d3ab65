/*
 * Judges whether a text may be a player name, and tidies received names for drawing. Clean and
 * Check share Examine, so they cannot disagree: it decodes the UTF-8, trims spaces, tests
 * characters and then length, and returns either a fault or the byte range that Clean cuts out.
 * ForDisplay goes its own way, dropping or replacing characters instead of refusing the text.
 */
#include "kits/scores/PlayerName.hpp"

#include <locale.h>

#include <cwctype>
#include <vector>

#include "engine/core/Utf8.hpp"

namespace kits::scores {

namespace {

// Longer texts are refused before they are decoded: no allowed name comes near this.
constexpr std::size_t kMaxBytes = 256;

// Strict UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool Decode(const std::string& text, std::vector<char32_t>& out, std::vector<std::size_t>& offsets) {
  // The lead byte gives the sequence length. E2 82 AC has two extra bytes: c goes from 0x2 to 0x82
  // to 0x20AC, and i moves on by three. The offset of each lead byte is kept for cutting the
  // original text later.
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
    // The last continuation byte sits at i + extra, so that index must lie inside the text before
    // the loop reads it.
    if (extra > 0 && i + static_cast<std::size_t>(extra) >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char n = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((n & 0xC0) != 0x80) return false;
      c = (c << 6) | (n & 0x3F);
    }
    // Two-byte overlong forms need no test here, because lead bytes C0 and C1 were already
    // refused.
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
  // Created once, on the first call, and kept for the life of the process. If it cannot be
  // created, only ASCII letters count as letters.
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return utf8 && iswalpha_l(static_cast<wint_t>(c), utf8);
}

bool Allowed(char32_t c) { return IsLetter(c) || (c >= '0' && c <= '9') || c == U' ' || c == U'-' || c == U'_'; }

struct Trimmed {
  PlayerName::Fault fault = PlayerName::Fault::None;
  std::size_t begin = 0, end = 0;  // byte offsets of the trimmed name
};

Trimmed Examine(const std::string& utf8) {
  std::vector<char32_t> chars;
  std::vector<std::size_t> offsets;
  if (utf8.size() > kMaxBytes) return {PlayerName::Fault::TooLong};
  if (!Decode(utf8, chars, offsets)) return {PlayerName::Fault::BadCharacter};
  // An end marker, so offsets[end] exists even when nothing is trimmed at the end. For " Ana "
  // begin is 1 and end is 4, giving bytes 1 up to 4.
  offsets.push_back(utf8.size());
  std::size_t begin = 0, end = chars.size();
  while (begin < end && chars[begin] == U' ') ++begin;
  while (end > begin && chars[end - 1] == U' ') --end;
  // Comes before the length tests, so "a!" reports BadCharacter, not TooShort. Empty or all-space
  // text has nothing to test and ends as TooShort.
  for (std::size_t i = begin; i < end; ++i)
    if (!Allowed(chars[i])) return {PlayerName::Fault::BadCharacter};
  if (end - begin < static_cast<std::size_t>(PlayerName::MinLength)) return {PlayerName::Fault::TooShort};
  if (end - begin > static_cast<std::size_t>(PlayerName::MaxLength)) return {PlayerName::Fault::TooLong};
  return {PlayerName::Fault::None, offsets[begin], offsets[end]};
}

// C0 and C1 controls, and the marks that reorder or hide the text around them.
bool HiddenOrControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF;
}

}  // namespace

std::optional<std::string> PlayerName::Clean(const std::string& utf8) {
  const Trimmed t = Examine(utf8);
  if (t.fault != Fault::None) return std::nullopt;
  return utf8.substr(t.begin, t.end - t.begin);
}

PlayerName::Fault PlayerName::Check(const std::string& utf8) { return Examine(utf8).fault; }

std::string PlayerName::ForDisplay(const std::string& untrusted) {
  std::string out;
  const std::string_view text(untrusted.data(), std::min(untrusted.size(), kMaxBytes));
  int count = 0;
  // The loop has no step of its own and relies on Next to move i forward. Skipped characters do
  // not add to count, so they use up none of the MaxLength.
  for (std::size_t i = 0; i < text.size() && count < MaxLength;) {
    char32_t c = engine::Utf8::Next(text, i);
    if (HiddenOrControl(c)) continue;
    if (c == U'\u00A0' || c == U'\u3000') c = U' ';
    // Drops leading spaces and squeezes runs: "  A   B" becomes "A B". The wider spaces were
    // turned into plain ones just before so that they are caught too.
    if (c == U' ' && (out.empty() || out.back() == ' ')) continue;
    engine::Utf8::Append(out, c);
    ++count;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace kits::scores
