#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

// Paths into a state dump, as `expect` uses them: segments separated by dots, a segment in
// brackets when it holds dots or spaces ("objects.[Main Camera].position.x"). In an array, a
// segment picks the element whose "path" equals it, else the first whose "name" equals it (an
// active one before an inactive one), else the element at that index.
class DumpPath {
 public:
  static bool Parse(const std::string& path, std::vector<std::string>& segments, std::string& error);
  // The value at the path; nullptr, with what was missing, when there is none.
  static const nlohmann::ordered_json* Resolve(const nlohmann::ordered_json& root,
                                               const std::vector<std::string>& segments, std::string& error);
  // Whether a dumped value matches the expected text: a string equals the text (or the JSON
  // string literal it holds), a number equals it within 1e-4, true/false/null as written, and
  // an object or array equals the text read as JSON.
  static bool Matches(const nlohmann::ordered_json& actual, const std::string& expected);
};

}  // namespace engine
