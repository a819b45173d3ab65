#include "engine/prefs/PrefsValue.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <system_error>

#include "engine/core/Utf8.hpp"

namespace engine {
namespace {

using Value = PrefsValue;
using What = Value::What;

// The shortest text that reads back as the same double. (Floating-point std::to_chars would do,
// but libc++ 14 lacks it.) The app never changes the C locale, so the point is a '.'.
std::string DoubleText(double value) {
  char buffer[64];
  for (int digits = 15; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    if (digits == 17 || std::strtod(buffer, nullptr) == value) break;
  }
  return buffer;
}

// Whether the row holds what its tag says, as this store writes it. SQLite stores a NaN as NULL.
bool Matches(int type, const Value& value) {
  switch (type) {
    case 0:
      return value.what == What::Int;
    case 1:
      return value.what == What::Float || value.what == What::Nothing;
    case 2:
      return value.what == What::Text;
    default:
      return false;
  }
}

std::string Describe(const Value& value) {
  switch (value.what) {
    case What::Int:
      return "the int " + std::to_string(value.i);
    case What::Float:
      return "the float " + Value::FloatText(value.d);
    case What::Text:
      return "the text \"" + Value::Printable(value.text) + "\"";
    case What::Nothing:
      break;
  }
  return "empty (NULL)";
}

std::string_view Trimmed(const std::string& text) {
  std::string_view view = text;
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!view.empty() && space(view.front())) view.remove_prefix(1);
  while (!view.empty() && space(view.back())) view.remove_suffix(1);
  return view;
}

// A number written out in the whole text (surrounding blanks allowed); the found value otherwise.
Value AsNumber(const Value& value) {
  if (value.what != What::Text) return value;
  std::string_view text = Trimmed(value.text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  Value number;
  auto asInt = std::from_chars(text.data(), end, number.i);
  if (!text.empty() && asInt.ec == std::errc() && asInt.ptr == end) {
    number.what = What::Int;
    return number;
  }
  // strtod rather than from_chars (libc++ 14 has no floating-point from_chars); the text is
  // copied so that it ends where the trimmed view ends.
  const std::string copy(text);
  char* parsed = nullptr;
  errno = 0;
  number.d = std::strtod(copy.c_str(), &parsed);
  const bool hex = copy.find_first_of("xX") != std::string::npos;  // from_chars reads no hex floats
  if (!copy.empty() && !hex && errno != ERANGE && parsed == copy.c_str() + copy.size() &&
      !std::isspace(static_cast<unsigned char>(copy.front()))) {
    number.what = What::Float;
    return number;
  }
  return value;
}

struct Conversion {
  bool readable = false;
  std::string note;  // how the value was read, for the warning
};

std::string Text(int value) { return std::to_string(value); }
std::string Text(float value) { return Value::FloatText(value); }
std::string Text(const std::string& value) { return "\"" + Value::Printable(value) + "\""; }

Conversion ToInt(const Value& found, int& out) {
  Value number = AsNumber(found);
  constexpr auto kMin = std::numeric_limits<int>::min();
  constexpr auto kMax = std::numeric_limits<int>::max();
  Conversion result;
  if (number.what == What::Int) {
    out = static_cast<int>(std::clamp<std::int64_t>(number.i, kMin, kMax));
    result.readable = true;
    if (out != number.i) result.note = "beyond the int range";
  } else if (number.what == What::Float && std::isfinite(number.d)) {
    double rounded = std::clamp(std::round(number.d), static_cast<double>(kMin), static_cast<double>(kMax));
    out = static_cast<int>(rounded);
    result.readable = true;
    if (rounded != number.d) result.note = std::round(number.d) == rounded ? "rounded" : "beyond the int range";
  }
  return result;
}

Conversion ToFloat(const Value& found, float& out) {
  Value number = AsNumber(found);
  constexpr double kMax = std::numeric_limits<float>::max();
  Conversion result;
  if (number.what == What::Int) {
    out = static_cast<float>(number.i);
    result.readable = true;
    if (static_cast<double>(out) != static_cast<double>(number.i)) result.note = "rounded";
  } else if (number.what == What::Float) {
    // Clamped first: converting a double beyond the float range is undefined.
    out =
        std::isfinite(number.d) ? static_cast<float>(std::clamp(number.d, -kMax, kMax)) : static_cast<float>(number.d);
    result.readable = true;
    if (std::isfinite(number.d) && std::abs(number.d) > kMax) result.note = "beyond the float range";
  } else if (found.what == What::Nothing) {
    out = std::numeric_limits<float>::quiet_NaN();
    result.readable = true;
  }
  return result;
}

Conversion ToText(const Value& found, std::string& out) {
  Conversion result;
  result.readable = true;
  switch (found.what) {
    case What::Int:
      out = std::to_string(found.i);
      break;
    case What::Float:
      out = Value::FloatText(found.d);
      break;
    case What::Text:
      out = found.text;
      break;
    case What::Nothing:
      result.readable = false;
      break;
  }
  return result;
}

// Reads the row as T: silently when it holds what this store writes for T and fits, else with a
// warning naming what was found and how it was read (or that the default is used).
template <typename T>
std::optional<T> Read(const std::string& key, int type, const Value& found, int wantedType, const char* typeName,
                      Conversion (*convert)(const Value&, T&), std::string& warning) {
  warning.clear();
  T out{};
  Conversion conversion = convert(found, out);
  const bool asWritten = type == wantedType && Matches(type, found);
  if (asWritten && conversion.readable && conversion.note.empty()) return out;
  std::string message = "The store value " + Value::Quoted(key) + " is " + Describe(found);
  if (type < 0 || type > 2) {
    message += " under an unknown type tag " + std::to_string(type);
  } else if (!asWritten) {
    message += std::string(" where ") + (wantedType == 0 ? "an " : "a ") + typeName + " is expected";
  }
  if (conversion.readable) {
    if (!conversion.note.empty()) message += " (" + conversion.note + ")";
    warning = message + "; read as " + Text(out);
    return out;
  }
  warning = message + " and cannot be read as " + (wantedType == 0 ? "an " : "a ") + typeName + "; the default is used";
  return std::nullopt;
}

}  // namespace

std::string PrefsValue::Printable(const std::string& text, std::size_t limit) {
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f || c == '"' || c == '\\' || c == '\'') {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > limit) out += "...";
  return out;
}

std::string PrefsValue::Quoted(const std::string& key) { return "'" + Printable(key) + "'"; }

// Floats are stored as doubles: one that came from a float is written as that float (0.1, not
// 0.10000000149011612); any other double as itself.
std::string PrefsValue::FloatText(double value) {
  if (std::isfinite(value) && (std::abs(value) > std::numeric_limits<float>::max() ||
                               static_cast<double>(static_cast<float>(value)) != value)) {
    return DoubleText(value);
  }
  float f = static_cast<float>(value);
  char buffer[64];
  for (int digits = 6; digits <= 9; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(f));
    if (digits == 9 || std::strtof(buffer, nullptr) == f) break;
  }
  return buffer;
}

std::optional<int> PrefsValue::ReadInt(const std::string& key, int type, std::string& warning) const {
  return Read<int>(key, type, *this, static_cast<int>(Tag::Int), "int", ToInt, warning);
}

std::optional<float> PrefsValue::ReadFloat(const std::string& key, int type, std::string& warning) const {
  return Read<float>(key, type, *this, static_cast<int>(Tag::Float), "float", ToFloat, warning);
}

std::optional<std::string> PrefsValue::ReadString(const std::string& key, int type, std::string& warning) const {
  std::optional<std::string> read =
      Read<std::string>(key, type, *this, static_cast<int>(Tag::String), "string", ToText, warning);
  // A hand-edited file can hold any bytes; what reads a text shows it, dumps it or sends it.
  if (read && !Utf8::IsValid(*read)) {
    if (warning.empty()) {
      warning = "The store value " + Quoted(key) +
                " is a text that is not valid UTF-8; read with U+FFFD in place of its bad bytes";
    }
    *read = Utf8::Repaired(*read);
  }
  return read;
}

}  // namespace engine
