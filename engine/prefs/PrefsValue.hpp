#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// What a row of the store holds, whatever its type tag says: the value as SQLite stored it, and
// how it reads as the type a caller asks for. Knows nothing of SQLite itself.
struct PrefsValue {
  // The type tag a row is written under.
  enum class Tag : int { Int = 0, Float = 1, String = 2 };
  enum class What { Int, Float, Text, Nothing } what = What::Nothing;
  std::int64_t i = 0;
  double d = 0;
  std::string text;

  // The value read as the type asked for, from a row stored under the tag type. Silent (warning
  // left empty) when the row holds what the store writes for that type and it fits; otherwise
  // warning names what was found under key and how it was read, or that the default is used
  // (then empty). The text "999" reads as 999, 12.7 as 13, a 64-bit int is clamped.
  std::optional<int> ReadInt(const std::string& key, int type, std::string& warning) const;
  std::optional<float> ReadFloat(const std::string& key, int type, std::string& warning) const;
  std::optional<std::string> ReadString(const std::string& key, int type, std::string& warning) const;

  // Keys and texts come from the file: control bytes and quotes are escaped and long texts cut,
  // so that a value can neither forge log lines nor flood them.
  static std::string Printable(const std::string& text, std::size_t limit = 60);
  // A key for a log line: printable and in single quotes.
  static std::string Quoted(const std::string& key);
  // The shortest text that reads back as the same float (for a double that came from a float)
  // or the same double.
  static std::string FloatText(double value);
};

}  // namespace engine
