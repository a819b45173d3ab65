#include "src/settings/JsonNumbers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Settings {
namespace {

bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

}  // namespace

std::string JsonNumbers::OutOfRangeAsNull(std::string_view json) {
  std::string out;
  out.reserve(json.size());
  std::size_t i = 0;
  while (i < json.size()) {
    const char c = json[i];
    // The parser takes a NUL byte outside strings as the end of the document: so does this.
    if (c == '\0') {
      out.append(json.substr(i));
      break;
    }
    if (c == '"') {
      // A string runs to the next quote that no backslash escapes.
      std::size_t end = i + 1;
      while (end < json.size() && json[end] != '"') end += json[end] == '\\' ? 2 : 1;
      end = std::min(end + 1, json.size());
      out.append(json.substr(i, end - i));
      i = end;
      continue;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      std::size_t end = i;
      while (end < json.size() && IsNumberChar(json[end])) ++end;
      const std::string token(json.substr(i, end - i));
      char* parsed = nullptr;
      const double value = std::strtod(token.c_str(), &parsed);
      const bool whole = parsed == token.c_str() + token.size();
      out += whole && std::isinf(value) ? "null" : token;
      i = end;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace Settings
