/*
 * Decodes and encodes UTF-8 one code point at a time, with checking and repair built on the same
 * decoder. Next moves its index by at least one byte whatever it reads, which is what ends the
 * loops over malformed text.
 */
#include "engine/core/Utf8.hpp"

namespace engine {

// Needs i < text.size(), as the first byte is read unchecked. For C3 A9 the lead byte gives 3, and
// (3 << 6) | 0x29 is U+00E9.
char32_t Utf8::Next(std::string_view text, std::size_t& i) {
  const std::size_t n = text.size();
  const auto b0 = static_cast<unsigned char>(text[i]);
  int length = 0;
  char32_t c = 0;
  // The smallest value that needs this length. C0 80 decodes to 0, below 0x80, so it is rejected
  // as overlong.
  char32_t min = 0;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    length = 2;
    c = b0 & 0x1F;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3;
    c = b0 & 0x0F;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4;
    c = b0 & 0x07;
    min = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  int taken = 1;
  bool ok = true;
  for (; taken < length; ++taken) {
    if (i + taken >= n) {
      ok = false;
      break;
    }
    const auto b = static_cast<unsigned char>(text[i + taken]);
    // The offending byte is not consumed and gets decoded next: E2 82 41 gives one U+FFFD and then
    // 'A'.
    if ((b & 0xC0) != 0x80) {
      ok = false;
      break;
    }
    c = (c << 6) | (b & 0x3F);
  }
  i += static_cast<std::size_t>(taken);
  // Overlong forms, surrogate code points and values past U+10FFFF are not characters.
  if (!ok || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
  return c;
}

// Encodes c without checking for surrogates or the upper limit; Next has already replaced those.
// U+20AC becomes E2 82 AC.
void Utf8::Append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool Utf8::IsValid(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    // Plain ASCII, the usual case, without decoding.
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    // Next moves i, so the start is kept to compare the source bytes.
    const std::size_t at = i;
    // A U+FFFD written out in the text is valid; one made by Next is not.
    if (Next(text, i) == kReplacement && text.substr(at, 3) != "\xEF\xBF\xBD") return false;
  }
  return true;
}

std::string Utf8::Repaired(std::string_view text) {
  if (IsValid(text)) return std::string(text);
  std::string out;
  // A bad byte can grow to three, so this is only a first guess; the string grows further if
  // needed.
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size();) Append(out, Next(text, i));
  return out;
}

}  // namespace engine
