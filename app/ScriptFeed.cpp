/*
 * Hands out script commands one by one, from a list parsed in Open or by parsing standard input as
 * Next is called. Open comes first, since it picks the source.
 */
#include "app/ScriptFeed.hpp"

#include <optional>

namespace app {

bool ScriptFeed::Open(const std::string& path, std::string& error) {
  _streaming = path == "-";
  _source = _streaming ? StdinName : path;
  // An empty path succeeds with no commands, so Next returns false at once.
  if (_streaming || path.empty()) return true;
  return engine::ScriptParser::ParseFile(path, _commands, error);
}

bool ScriptFeed::Next(engine::ScriptCommand& cmd, std::string& error, const std::function<bool()>& stop) {
  if (!_streaming) {
    if (_next >= _commands.size()) return false;
    cmd = _commands[_next++];
    return true;
  }
  for (std::string line; _stdin.Next(line, stop);) {
    // Stays empty for a line without a command; the loop then reads on, still counting that line.
    std::optional<engine::ScriptCommand> parsed;
    if (!engine::ScriptParser::ParseLine(line, ++_lineNo, _source, parsed, error)) return false;
    if (parsed) {
      cmd = std::move(*parsed);
      return true;
    }
  }
  return false;
}

}  // namespace app
