#pragma once
#include <string>
#include <string_view>

namespace engine::java {

// Java strings cross the bridge as UTF-16: JNI's "UTF" functions use modified UTF-8, which
// encodes characters outside the BMP (emoji) as surrogate pairs that real UTF-8 readers reject.
// Malformed input becomes U+FFFD, so a string never silently changes length or gets cut.
class Utf16 {
 public:
  static std::u16string FromUtf8(std::string_view utf8);
  static std::string ToUtf8(std::u16string_view utf16);
};

}  // namespace engine::java
