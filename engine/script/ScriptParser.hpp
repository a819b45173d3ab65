#pragma once
#include <optional>
#include <cstddef>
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

// Reads a run script (syntax in engine/script/README.md; the commands are ScriptCommands').
// Every line is checked before anything runs; a bad one fails the whole script with "<source>:<line>: <what>".
class ScriptParser {
 public:
  static bool Parse(const std::string& text, const std::string& source, std::vector<ScriptCommand>& out,
                    std::string& error);
  // A script file or asset: it must be a regular, readable file ("<path> is not a regular file")
  // of at most MaxScriptBytes.
  static constexpr std::size_t MaxScriptBytes = std::size_t{64} * 1024 * 1024;
  static bool ParseFile(const std::string& path, std::vector<ScriptCommand>& out, std::string& error);
  // One line (line number `lineNo`), for scripts read as they arrive: `out` holds the command,
  // or nothing for a blank line or a comment.
  static bool ParseLine(const std::string& line, int lineNo, const std::string& source,
                        std::optional<ScriptCommand>& out, std::string& error);
};

}  // namespace engine
