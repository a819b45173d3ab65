#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/script/ScriptCommands.hpp"
#include "engine/script/ScriptParser.hpp"

namespace engine {

class GameObject;

// Runs a script against the live game through a frame function (one frame of whatever backend
// runs the game; it returns false once the app has quit). Input commands are followed by one
// frame, so the next command sees their effect. Exit codes: 0 passed, 1 a command failed (an
// expectation, a press of something that cannot be pressed, a screenshot), 2 the script cannot
// be read or has a bad line (nothing runs then).
class ScriptRunner {
 public:
  using FrameFn = std::function<bool()>;
  struct Result {
    int exitCode = 0;
    std::string message;  // why it failed, with the source and line
  };

  explicit ScriptRunner(FrameFn runFrame);

  Result RunFile(const std::string& path);
  Result RunText(const std::string& text, const std::string& source);
  Result Run(const std::vector<ScriptCommand>& commands, const std::string& source);
  // One command, for scripts run as their lines arrive.
  Result RunOne(const ScriptCommand& cmd, const std::string& source);

  // Runs `count` frames; false, with the reason, once the app has quit.
  bool Frames(long long count, std::string& error);

  // The object a script names: a "/"-separated path from a root, or the first active object
  // with that name. nullptr, with the reason, when there is none.
  static GameObject* FindActive(const std::string& name, std::string& error);

  // The engine's own commands; the command table (ScriptCommands) starts from these.
  static std::map<std::string, ScriptCommandSpec> BuiltInCommands();

 private:
  bool Touch(const ScriptCommand& cmd, std::string& error);
  bool Release(const ScriptCommand& cmd, std::string& error);
  bool TapHalf(const ScriptCommand& cmd, std::string& error);
  bool Press(const ScriptCommand& cmd, std::string& error);
  bool Type(const ScriptCommand& cmd, std::string& error);
  bool Select(const ScriptCommand& cmd, std::string& error);
  bool WaitUntil(const ScriptCommand& cmd, std::string& error);
  bool Resize(const ScriptCommand& cmd, std::string& error);

  FrameFn _runFrame;
  bool _quit = false;
  bool _touching = false;
  long long _finger = 0;
  Vector2 _touchAt;
};

}  // namespace engine
