#pragma once
#include <string>
#include <vector>

namespace engine {

// One line of a run script, checked when the script is read: the command word and its
// arguments, with the line number for messages.
struct ScriptCommand {
  int line = 0;
  std::string name;
  std::vector<std::string> args;
};

// Reads a run script (syntax in engine/script/README.md). Every line is checked before
// anything runs; a bad one fails the whole script with "<source>:<line>: <what>".
class ScriptParser {
 public:
  static bool Parse(const std::string& text, const std::string& source, std::vector<ScriptCommand>& out,
                    std::string& error);
  // The keys `key` knows: back (also escape), left, right, a, d, space.
  static bool IsKeyName(const std::string& name);
};

}  // namespace engine
