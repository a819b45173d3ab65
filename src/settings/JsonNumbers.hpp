#pragma once
#include <string>
#include <string_view>

namespace Settings {

// A JSON parser rejects a whole document for one number beyond the double range (1e309): the
// settings file should lose only that field, as it does for any other bad value.
class JsonNumbers {
 public:
  // The text with every number token outside strings that does not fit a double (it would read
  // as infinity) replaced by null; anything else is left exactly as it was.
  static std::string OutOfRangeAsNull(std::string_view json);
};

}  // namespace Settings
