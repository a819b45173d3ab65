#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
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

  // The object a script names: a "/"-separated path from a root, or the first active object
  // with that name. nullptr, with the reason, when there is none.
  static GameObject* FindActive(const std::string& name, std::string& error);

 private:
  bool Frames(long long count, std::string& error);
  bool Execute(const ScriptCommand& cmd, std::string& error);

  FrameFn _runFrame;
  bool _quit = false;
  bool _touching = false;
  long long _finger = 0;
  Vector2 _touchAt;
};

}  // namespace engine
