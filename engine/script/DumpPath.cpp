/*
 * Looks values up in a JSON state dump and compares them with text from a script. Parse splits a
 * path into segments, Resolve follows them from the root one level at a time, and Matches picks
 * its comparison by the type of the value found. Parse and Resolve signal failure through their
 * return value and fill `error`; Matches just answers false, even for malformed expected text.
 */
#include "engine/script/DumpPath.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

using Json = nlohmann::ordered_json;

bool DumpPath::Parse(const std::string& path, std::vector<std::string>& segments, std::string& error) {
  segments.clear();
  size_t i = 0;
  if (path.empty()) {
    error = "empty path";
    return false;
  }
  // For "a.[b c].d" the passes give "a", "b c" and "d"; each leaves `i` on the dot after its
  // segment, or at the end.
  while (i <= path.size()) {
    std::string segment;
    if (i < path.size() && path[i] == '[') {
      size_t close = path.find(']', i + 1);
      if (close == std::string::npos) {
        error = "no ']' after '[' in " + path;
        return false;
      }
      segment = path.substr(i + 1, close - i - 1);
      i = close + 1;
      if (i < path.size() && path[i] != '.') {
        error = "'.' expected after ']' in " + path;
        return false;
      }
    } else {
      size_t dot = path.find('.', i);
      segment = path.substr(i, dot == std::string::npos ? std::string::npos : dot - i);
      i = dot == std::string::npos ? path.size() : dot;
    }
    if (segment.empty()) {
      error = "empty segment in " + path;
      return false;
    }
    segments.push_back(std::move(segment));
    if (i >= path.size()) break;
    ++i;  // the dot
    if (i == path.size()) {
      error = "path ends with '.': " + path;
      return false;
    }
  }
  return true;
}

namespace {

const Json* InArray(const Json& array, const std::string& segment) {
  for (const auto& e : array)
    if (e.is_object() && e.contains("path") && e["path"] == segment) return &e;
  // An inactive match is only remembered, so an active element of the same name later in the array
  // still wins.
  const Json* inactive = nullptr;
  for (const auto& e : array) {
    if (!e.is_object() || !e.contains("name") || e["name"] != segment) continue;
    if (!e.contains("activeInHierarchy") || e["activeInHierarchy"] == true) return &e;
    if (!inactive) inactive = &e;
  }
  if (inactive) return inactive;
  // The whole segment must be a number within the array: "2" picks the third element, "2x" none.
  char* end = nullptr;
  long index = std::strtol(segment.c_str(), &end, 10);
  if (end && *end == '\0' && index >= 0 && static_cast<size_t>(index) < array.size())
    return &array[static_cast<size_t>(index)];
  return nullptr;
}

}  // namespace

// The result points into `root`, so it is valid only as long as the dump is.
const Json* DumpPath::Resolve(const Json& root, const std::vector<std::string>& segments, std::string& error) {
  const Json* at = &root;
  std::string walked;
  for (const std::string& s : segments) {
    const Json* next = nullptr;
    if (at->is_object()) {
      auto it = at->find(s);
      if (it != at->end()) next = &*it;
    } else if (at->is_array()) {
      next = InArray(*at, s);
    }
    if (!next) {
      error = "no '" + s + "' " + (walked.empty() ? "at the top" : "in " + walked);
      if (at->is_array()) error += " (no element with that path, name or index)";
      return nullptr;
    }
    walked += (walked.empty() ? "" : ".") + s;
    at = next;
  }
  return at;
}

bool DumpPath::Matches(const Json& actual, const std::string& expected) {
  if (actual.is_string()) {
    if (actual.get<std::string>() == expected) return true;
    if (expected.size() >= 2 && expected.front() == '"') {
      Json literal = Json::parse(expected, nullptr, false);
      return literal.is_string() && literal == actual;
    }
    return false;
  }
  if (actual.is_number()) {
    char* end = nullptr;
    double want = std::strtod(expected.c_str(), &end);
    // strtod turns empty text into 0 with `end` on the terminator, so empty text is refused
    // explicitly.
    if (expected.empty() || !end || *end != '\0') return false;
    double got = actual.get<double>();
    // The tolerance is absolute up to 1 and relative above it: 0.0001 for an expected 0.2, but 0.5
    // for an expected 5000.
    return std::fabs(got - want) <= 1e-4 * std::max(1.0, std::fabs(want));
  }
  if (actual.is_boolean()) return expected == (actual.get<bool>() ? "true" : "false");
  if (actual.is_null()) return expected == "null";
  Json parsed = Json::parse(expected, nullptr, false);
  return !parsed.is_discarded() && parsed == actual;
}

}  // namespace engine
