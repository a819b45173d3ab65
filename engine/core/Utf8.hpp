#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Text from outside (a hand-edited store value, a paste, the clipboard) may hold bytes that are
// not UTF-8; what shows it, logs it or writes it as JSON needs UTF-8 and must not fail on it.
class Utf8 {
 public:
  static constexpr char32_t kReplacement = 0xFFFD;

  // The code point at `i`, moving `i` past it. A malformed sequence (a stray continuation byte,
  // a cut or overlong sequence, a surrogate, a value past U+10FFFF) gives U+FFFD and moves past
  // the bytes that could have started it.
  static char32_t Next(std::string_view text, std::size_t& i);
  static void Append(std::string& out, char32_t c);

  static bool IsValid(std::string_view text);
  // The text with each malformed sequence replaced by U+FFFD.
  static std::string Repaired(std::string_view text);
};

}  // namespace engine
