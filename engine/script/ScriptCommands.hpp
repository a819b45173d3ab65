#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/script/ScriptParser.hpp"

namespace engine {

class ScriptRunner;

// How one script command reads its line and what it does. The engine's own commands and those
// a game adds (ScriptCommands::Add) live in one table, so the parser checks every line of a
// script, whoever defined its command, before anything runs.
struct ScriptCommandSpec {
  // What follows the words: nothing, the rest of the line as text (unquoted when it is one
  // quoted string; may be empty, or must not be), or the rest exactly as written.
  enum class Rest { None, Text, RequiredText, Raw };

  std::string usage;  // the whole form, "frames N (N >= 0)", shown when a line does not fit
  int words = 0;      // words (or quoted strings) after the command's name
  Rest rest = Rest::None;
  // Checks the arguments when the script is read. False with `why` empty: the line does not fit
  // the usage; false with `why`: what is wrong (a number out of range). It may put the
  // arguments in a fixed form for `run` (fill in a default).
  std::function<bool(std::vector<std::string>& args, std::string& why)> check;
  // Runs the command; false, with the reason, when it cannot do what it says.
  std::function<bool(ScriptRunner& runner, const ScriptCommand& cmd, std::string& error)> run;
  // Changes only stored or remote state and needs no frame: at the top of a script such
  // commands run before the first scene loads, so the services read what they set.
  bool setup = false;
};

class ScriptCommands {
 public:
  // Adds a command, or replaces the one of that name. Main thread, before scripts are read.
  static void Add(const std::string& name, ScriptCommandSpec spec);
  static void Remove(const std::string& name);
  // The command of that name (the engine's own included); nullptr when there is none.
  static const ScriptCommandSpec* Find(const std::string& name);
  // Whether a parsed command is a setup command (see ScriptCommandSpec::setup).
  static bool IsSetup(const ScriptCommand& cmd);

  // Argument helpers for checks. A whole number in [min, max]: false with `why` empty when `s`
  // is no whole number, with `why` naming the range when it is one outside it.
  static bool IntegerArg(const std::string& s, long long min, long long max, long long& out, std::string& why);
  // A number that is finite as a float: false with `why` empty when `s` is no number, with
  // `why` saying so when it is infinite, not a number, or too large.
  static bool FiniteArg(const std::string& s, float& out, std::string& why);
};

}  // namespace engine
