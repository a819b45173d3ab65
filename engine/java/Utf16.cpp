#include "engine/java/Utf16.hpp"

#include "engine/core/Utf8.hpp"

namespace engine::java {
namespace {

constexpr char32_t Replacement = Utf8::kReplacement;

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    // U+1F600 leaves 0xF600, whose upper ten bits are 0x3D and lower ten 0x200, giving D83D DE00.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

}  // namespace

std::u16string Utf16::FromUtf8(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) AppendUtf16(out, Utf8::Next(utf8, i));
  return out;
}

std::string Utf16::ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t u = utf16[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      const char32_t c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                         (static_cast<char32_t>(utf16[i + 1]) - 0xDC00);
      Utf8::Append(out, c);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      Utf8::Append(out, Replacement);  // a lone surrogate
    } else {
      Utf8::Append(out, u);
    }
  }
  return out;
}

}  // namespace engine::java
