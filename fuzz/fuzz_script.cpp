// The run-script parser: any text either parses or fails with a message naming its line.
#include <string>
#include <vector>

#include "engine/script/ScriptParser.hpp"
#include "fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Folder();
  const std::string text(fuzz::Bytes(data, size));
  std::vector<engine::ScriptCommand> commands;
  std::string error;
  if (!engine::ScriptParser::Parse(text, "fuzz.txt", commands, error)) {
    // The message has to start with the name passed to Parse and a colon.
    if (error.rfind("fuzz.txt:", 0) != 0) fuzz::Fail("a rejected script names no line: " + error);
    return 0;
  }
  int previousLine = 0;
  for (const engine::ScriptCommand& command : commands) {
    // Starting from 0, this demands line numbers from 1 upwards and at most one command per line:
    // 1, 3, 4 passes, while 2, 2 fails.
    if (command.line <= previousLine) fuzz::Fail("commands out of line order");
    if (command.name.empty()) fuzz::Fail("a command without a name");
    previousLine = command.line;
  }
  return 0;
}
