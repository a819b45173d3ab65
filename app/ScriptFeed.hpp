#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/LineReader.hpp"
#include "engine/script/ScriptParser.hpp"

namespace app {

// A script's commands one at a time: from a file, read and checked whole before the window
// opens, or from standard input ("-"), each line read when the one before it has run, so a
// program on the other end can look at a dump before it sends the next command.
class ScriptFeed {
 public:
  static constexpr const char* StdinName = "stdin";

  // False, with the reason, when the file cannot be read or holds a bad line.
  bool Open(const std::string& path, std::string& error);
  // The next command; false at the end, once `stop` holds while waiting for input (the app
  // quits), or on a bad line read from standard input (`error`).
  bool Next(engine::ScriptCommand& cmd, std::string& error, const std::function<bool()>& stop);
  const std::string& Source() const { return _source; }

 private:
  bool _streaming = false;
  std::string _source;
  std::vector<engine::ScriptCommand> _commands;
  engine::LineReader _stdin{0};
  size_t _next = 0;
  int _lineNo = 0;
};

}  // namespace app
