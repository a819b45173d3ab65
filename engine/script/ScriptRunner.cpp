/*
 * Runs parsed script commands against the live engine, in order, and stops at the first that
 * fails. RunFile and RunText parse the whole script first; Run then gives each command to RunOne,
 * which looks up its spec and calls the spec's run function. BuiltInCommands builds the specs of
 * the engine's own commands. Input commands such as touch or press push their input and then run a
 * frame through Frames, so the next command meets the result. Between commands the runner
 * remembers the touch that is down and whether the app has quit.
 */
#include "engine/script/ScriptRunner.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/script/DumpPath.hpp"
#include "engine/script/StateDump.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/InputField.hpp"

namespace engine {
namespace {

// Script touches use their own finger ids, far from the backends'.
constexpr long long kFirstScriptFinger = 1LL << 40;

// Depth first, inactive objects included; an object about to be destroyed is skipped with its
// whole subtree. FindActive uses it to tell "not active" from "no object".
GameObject* FindAny(const std::vector<std::shared_ptr<GameObject>>& objects, const std::string& name) {
  for (const auto& o : objects) {
    if (o->IsDestroyRequested()) continue;
    if (o->Name() == name) return o.get();
    if (GameObject* found = FindAny(o->Children(), name)) return found;
  }
  return nullptr;
}

// The first part names a root, each later one a child of the object before it. The first root of
// that name is final: with two roots "Canvas", "Canvas/Play" is not looked for in the second when
// the first lacks it.
GameObject* FindPath(const std::string& path) {
  std::stringstream ss(path);
  std::string part;
  GameObject* at = nullptr;
  while (std::getline(ss, part, '/')) {
    if (!at) {
      for (const auto& r : World::Roots())
        if (r->Name() == part && !r->IsDestroyRequested()) {
          at = r.get();
          break;
        }
    } else {
      at = at->FindChild(part);
    }
    if (!at) return nullptr;
  }
  return at;
}

// The replace handler matters: by default dump throws on text that is not valid UTF-8, and this
// runs while an error message is being built.
std::string Quote(const std::string& s) {
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

constexpr std::pair<const char*, KeyCode> kKeys[] = {
    {"back", KeyCode::Escape}, {"escape", KeyCode::Escape}, {"left", KeyCode::LeftArrow},
    {"right", KeyCode::RightArrow}, {"a", KeyCode::A}, {"d", KeyCode::D}, {"space", KeyCode::Space},
};
// The pointer leads into the static table, so it stays valid.
const KeyCode* KeyFor(const std::string& name) {
  for (const auto& [n, key] : kKeys)
    if (name == n) return &key;
  return nullptr;
}

// Keys that only mean something to an input field with the focus.
constexpr const char* kFieldKeys[] = {"enter", "backspace"};

bool IsKeyName(const std::string& name) {
  if (KeyFor(name)) return true;
  for (const char* n : kFieldKeys)
    if (name == n) return true;
  return false;
}

// As the SDL backend takes a key: a field with the focus takes it (the back key ends its typing),
// else the game does. False when no one takes it.
bool PressKey(const std::string& name) {
  // Keys a field has no use for, such as "left" or "a", are swallowed and still count as taken:
  // the game does not get them while a field has the focus.
  if (InputField* field = InputField::Focused()) {
    if (name == "enter") field->Enter();
    else if (name == "backspace") field->Backspace();
    else if (name == "back" || name == "escape") field->Cancel();
    return true;
  }
  const KeyCode* key = KeyFor(name);
  if (key) Input::PushKeyDown(*key);
  return key != nullptr;
}

// Beyond this many frames a count is a typo, not a run (over 500 years at 60 frames a second).
constexpr long long kMaxFrames = 1LL << 40;
// What `wait-until` waits at most when the script names no limit: ten seconds at 60 frames.
constexpr long long kDefaultWaitFrames = 600;
// The usage text of `resize` repeats these two limits; change them together.
constexpr int kMinScreenSide = 16;
constexpr int kMaxScreenSide = 16384;

using Spec = ScriptCommandSpec;
using Rest = ScriptCommandSpec::Rest;
using Args = std::vector<std::string>;

// Parses only to find mistakes while the script is read; Compare parses the path again when the
// command runs.
bool PathArg(const std::string& path, std::string& why) {
  std::vector<std::string> segments;
  return DumpPath::Parse(path, segments, why);
}

bool IsOrdering(const std::string& op) { return op == "<" || op == "<=" || op == ">" || op == ">="; }

// The dump's value at a path against an expected value: whether it was there, whether it
// holds, and what was there (the value as JSON, or what was missing).
struct Comparison {
  bool found = false;
  bool holds = false;
  std::string got;
};

// Captures a fresh dump on each call, so a caller that polls sees the current state and pays for a
// full dump each time.
Comparison Compare(const std::string& path, const std::string& op, const std::string& expected) {
  Comparison c;
  std::vector<std::string> segments;
  // A parse or lookup error lands in `got`, with `found` still false. A missing value therefore
  // holds for no operator, not even !=.
  if (!DumpPath::Parse(path, segments, c.got)) return c;
  nlohmann::ordered_json dump = StateDump::Capture();
  const nlohmann::ordered_json* value = DumpPath::Resolve(dump, segments, c.got);
  if (!value) return c;
  c.found = true;
  c.got = value->dump();
  if (op == "==" || op == "!=") {
    // For != the right side is false, so the result is the opposite of Matches.
    c.holds = DumpPath::Matches(*value, expected) == (op == "==");
  } else if (value->is_number()) {
    // Orderings compare exactly, without the tolerance of ==. A value that is no number leaves
    // `holds` false.
    double v = value->get<double>(), e = std::strtod(expected.c_str(), nullptr);
    c.holds = op == "<" ? v < e : op == "<=" ? v <= e : op == ">" ? v > e : v >= e;
  }
  return c;
}

// Splits the raw rest into value and frame limit and leaves four arguments: path, operator, value,
// limit. "score >= 10 300" arrives as "score", ">=", "10 300" and leaves as "score", ">=", "10",
// "300"; without the 300 the limit is "600".
bool CheckWaitUntil(Args& a, std::string& why) {
  if (!PathArg(a[0], why)) return false;
  if (a[1] != "==" && a[1] != "!=" && !IsOrdering(a[1])) {
    why = "unknown comparison '" + a[1] + "' (==, !=, <, <=, >, >=)";
    return false;
  }
  // A last whole number after the value is the frame limit.
  std::string value = a[2];
  long long limit = kDefaultWaitFrames;
  if (size_t space = value.find_last_of(" \t"); space != std::string::npos) {
    std::string last = value.substr(space + 1);
    // Only plain digits make a limit, so "-5" stays in the value. An unquoted Level 2 is read as
    // Level with a limit of 2; in quotes the last piece is 2" and the value stays whole.
    if (std::all_of(last.begin(), last.end(), [](unsigned char c) { return std::isdigit(c); })) {
      if (!ScriptCommands::IntegerArg(last, 1, kMaxFrames, limit, why)) {
        why = "frame limit " + why;
        return false;
      }
      // Searching back from the space also drops further blanks between value and limit.
      value = value.substr(0, value.find_last_not_of(" \t", space) + 1);
    }
  }
  // `why` is empty here, so the parser answers with the usage.
  if (value.empty()) return false;
  float number = 0;
  if (IsOrdering(a[1]) && !ScriptCommands::FiniteArg(value, number, why)) {
    if (why.empty()) why = a[1] + " needs a number, not " + value;
    return false;
  }
  // WaitUntil reads the limit from a[3], so it is filled in even when it is the default.
  a = {a[0], a[1], value, std::to_string(limit)};
  return true;
}

bool CaptureScreen(const std::string& path, std::string& error) {
  if (Application::CaptureScreenshot(path)) return true;
  error = "cannot capture the screen into " + path + " (see the log)";
  return false;
}

// Compares once, against the state as it is, and runs no frame.
bool Expect(const ScriptCommand& cmd, std::string& error) {
  const auto& a = cmd.args;
  Comparison c = Compare(a[0], "==", a[1]);
  if (c.holds) return true;
  // An empty expectation is shown as "" so that the message does not seem cut off.
  std::string expected = a[1].empty() ? "\"\"" : a[1];
  error = a[0] + ": " + (c.found ? "expected " + expected + ", got " + c.got : c.got);
  return false;
}

}  // namespace

ScriptRunner::ScriptRunner(FrameFn runFrame) : _runFrame(std::move(runFrame)), _finger(kFirstScriptFinger) {}

// Finds by path when the name holds a '/', else by plain name, and accepts only an object that is
// active in the hierarchy and not about to be destroyed. The wider search by FindAny only picks
// the error message; its find is never returned.
GameObject* ScriptRunner::FindActive(const std::string& name, std::string& error) {
  GameObject* found = name.find('/') != std::string::npos ? FindPath(name) : GameObject::Find(name);
  if (found && found->ActiveInHierarchy() && !found->IsDestroyRequested()) return found;
  GameObject* any = found ? found : FindAny(World::Roots(), name);
  error = any ? "object " + Quote(name) + " is not active" : "no object named " + Quote(name);
  return nullptr;
}

// The frame in which the app quits still counts as run; only a further one fails. With a quit in
// the second frame, a count of 2 succeeds and a count of 3 fails. A count of 0 succeeds even after
// the app has quit.
bool ScriptRunner::Frames(long long count, std::string& error) {
  for (long long i = 0; i < count; ++i) {
    if (_quit) {
      error = "the app has quit; no more frames run";
      return false;
    }
    if (!_runFrame()) _quit = true;
  }
  return true;
}

// Exit code 2 stands for a script that cannot be read or parsed, or an unknown command; 1 for a
// command that failed; 0 for success.
ScriptRunner::Result ScriptRunner::RunFile(const std::string& path) {
  std::vector<ScriptCommand> commands;
  std::string error;
  if (!ScriptParser::ParseFile(path, commands, error)) return {2, error};
  return Run(commands, path);
}

ScriptRunner::Result ScriptRunner::RunText(const std::string& text, const std::string& source) {
  std::vector<ScriptCommand> commands;
  std::string error;
  if (!ScriptParser::Parse(text, source, commands, error)) return {2, error};
  return Run(commands, source);
}

ScriptRunner::Result ScriptRunner::Run(const std::vector<ScriptCommand>& commands, const std::string& source) {
  for (const ScriptCommand& cmd : commands)
    if (Result r = RunOne(cmd, source); r.exitCode != 0) return r;
  return {0, ""};
}

// Looks the spec up by name again, since a command carries only its name and the table can change
// after parsing.
ScriptRunner::Result ScriptRunner::RunOne(const ScriptCommand& cmd, const std::string& source) {
  std::string line = source + ":" + std::to_string(cmd.line) + ": ";
  const ScriptCommandSpec* spec = ScriptCommands::Find(cmd.name);
  // Free text (what is typed into a report's fields, a stored text) may be personal: the log
  // gets its length only.
  const bool hideText = spec && spec->rest == ScriptCommandSpec::Rest::Text;
  std::string shown = cmd.name;
  for (size_t i = 0; i < cmd.args.size(); ++i) {
    // Only the argument after the counted words is hidden: for `type NAME TEXT` words is 1, so
    // NAME (i = 0) is logged and TEXT (i = 1) becomes its length.
    const bool hidden = hideText && i + 1 == cmd.args.size() && i >= static_cast<size_t>(spec->words);
    shown += hidden ? " <" + std::to_string(Utf8Length(cmd.args[i])) + " characters>" : " " + cmd.args[i];
  }
  Log::Debug("script " + line + shown);
  if (!spec) return {2, line + "unknown command '" + cmd.name + "'"};
  std::string error;
  // Failures read "<source>:<line>: <command>: <reason>"; the run functions supply just the
  // reason.
  if (!spec->run(*this, cmd, error)) return {1, line + cmd.name + ": " + error};
  return {0, ""};
}

// The first touch puts the finger down, and later ones move that same finger until `release`, so a
// row of touch lines makes a drag.
bool ScriptRunner::Touch(const ScriptCommand& cmd, std::string& error) {
  Vector2 p{std::strtof(cmd.args[0].c_str(), nullptr), std::strtof(cmd.args[1].c_str(), nullptr)};
  if (_touching) Input::PushFingerMove(_finger, p);
  else Input::PushFingerDown(_finger, p);
  _touching = true;
  _touchAt = p;
  return Frames(1, error);
}

bool ScriptRunner::Release(const ScriptCommand&, std::string& error) {
  if (!_touching) {
    error = "no touch is down";
    return false;
  }
  // The finger lifts where it was last put. Moving on to the next id makes the following touch a
  // new finger.
  Input::PushFingerUp(_finger++, _touchAt);
  _touching = false;
  return Frames(1, error);
}

// Serves both tap commands and tells them apart by name. On a screen of 800 by 600 `tap-left` hits
// (200, 300) and `tap-right` (600, 300).
bool ScriptRunner::TapHalf(const ScriptCommand& cmd, std::string& error) {
  if (_touching) {
    error = "a touch is still down (release it first)";
    return false;
  }
  float w = static_cast<float>(Application::ScreenWidth()), h = static_cast<float>(Application::ScreenHeight());
  Vector2 p{w * (cmd.name == "tap-left" ? 0.25f : 0.75f), h * 0.5f};
  long long finger = _finger++;
  Input::PushFingerDown(finger, p);
  // A frame runs with the finger down before it is lifted, so press and release fall into
  // different frames.
  if (!Frames(1, error)) return false;
  Input::PushFingerUp(finger, p);
  return Frames(1, error);
}

bool ScriptRunner::Press(const ScriptCommand& cmd, std::string& error) {
  const std::string& name = cmd.args[0];
  GameObject* o = FindActive(name, error);
  if (!o) return false;
  // Asked before EventSystem::Press so that a disabled button gets its own message rather than the
  // general one below.
  if (auto* b = o->GetComponent<Button>(); b && !b->IsEnabled()) {
    error = "the button " + Quote(name) + " is disabled";
    return false;
  }
  if (!EventSystem::Press(*o)) {
    error = Quote(name) + " has no enabled button, input field, dropdown or collider to press";
    return false;
  }
  return Frames(1, error);
}

// Hands the whole text to the field in one call; no key presses are made and the focus is not
// asked for.
bool ScriptRunner::Type(const ScriptCommand& cmd, std::string& error) {
  GameObject* o = FindActive(cmd.args[0], error);
  if (!o) return false;
  auto* field = o->GetComponent<InputField>();
  if (!field || !field->IsActiveAndEnabled()) {
    error = Quote(cmd.args[0]) + " has no enabled input field";
    return false;
  }
  field->SetText(cmd.args[1]);
  return Frames(1, error);
}

bool ScriptRunner::Select(const ScriptCommand& cmd, std::string& error) {
  GameObject* o = FindActive(cmd.args[0], error);
  if (!o) return false;
  auto* d = o->GetComponent<Dropdown>();
  if (!d || !d->IsActiveAndEnabled()) {
    error = Quote(cmd.args[0]) + " has no enabled dropdown";
    return false;
  }
  long long index = std::strtoll(cmd.args[1].c_str(), nullptr, 10);
  // The number of options is known only now, so the upper bound is checked here; the lower one was
  // checked at parsing. With 3 options, 2 is the last index accepted.
  if (index >= static_cast<long long>(d->Options().size())) {
    error = "index " + cmd.args[1] + " is out of range: " + Quote(cmd.args[0]) + " has " +
            std::to_string(d->Options().size()) + " options";
    return false;
  }
  // The cast cannot overflow: the parse check keeps the index within int.
  d->SetValue(static_cast<int>(index));
  return Frames(1, error);
}

// Compares before the first frame, so a condition that already holds costs none. A limit of 2
// means at most two frames and three comparisons, the last one after the final frame.
bool ScriptRunner::WaitUntil(const ScriptCommand& cmd, std::string& error) {
  const auto& a = cmd.args;
  long long limit = std::strtoll(a[3].c_str(), nullptr, 10);
  Comparison c;
  for (long long frames = 0;; ++frames) {
    c = Compare(a[0], a[1], a[2]);
    if (c.holds) return true;
    if (frames == limit) break;
    if (!Frames(1, error)) return false;
  }
  // Shows the last value seen, or why the path led nowhere, which tells a wrong value from a wrong
  // path.
  error = a[0] + " " + a[1] + " " + a[2] + ": still " + (c.found ? c.got : "not there (" + c.got + ")") +
          " after " + a[3] + " frames";
  return false;
}

bool ScriptRunner::Resize(const ScriptCommand& cmd, std::string& error) {
  // std::stoi throws on text that is no number or out of range; the screenSize check has to pass
  // first.
  int w = std::stoi(cmd.args[0]), h = std::stoi(cmd.args[1]);
  if (!Application::RequestScreenSize(w, h)) {
    error = "this backend cannot change the screen size";
    return false;
  }
  return Frames(1, error);
}

// Each entry lists usage, words, rest, check, run and, last, whether it is a setup command. The
// number checks throw their result away and keep the text, so the run functions convert it again
// and rely on the check having passed.
std::map<std::string, ScriptCommandSpec> ScriptRunner::BuiltInCommands() {
  auto frameCount = [](Args& a, std::string& why) {
    long long n = 0;
    return ScriptCommands::IntegerArg(a[0], 0, kMaxFrames, n, why);
  };
  auto point = [](Args& a, std::string& why) {
    float x = 0, y = 0;
    return ScriptCommands::FiniteArg(a[0], x, why) && ScriptCommands::FiniteArg(a[1], y, why);
  };
  auto screenSize = [](Args& a, std::string& why) {
    long long w = 0, h = 0;
    return ScriptCommands::IntegerArg(a[0], kMinScreenSide, kMaxScreenSide, w, why) &&
           ScriptCommands::IntegerArg(a[1], kMinScreenSide, kMaxScreenSide, h, why);
  };
  // The bounds are those of int because `pref-int` converts with std::stoi, which throws beyond
  // them.
  auto intValue = [](Args& a, std::string& why) {
    long long v = 0;
    return ScriptCommands::IntegerArg(a[1], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v, why);
  };
  auto floatValue = [](Args& a, std::string& why) {
    float v = 0;
    return ScriptCommands::FiniteArg(a[1], v, why);
  };
  auto index = [](Args& a, std::string& why) {
    long long i = 0;
    return ScriptCommands::IntegerArg(a[1], 0, std::numeric_limits<int>::max(), i, why);
  };
  // Gives no reason, so a wrong key name is answered with the usage, which lists the names.
  auto keyName = [](Args& a, std::string&) { return IsKeyName(a[0]); };
  auto path = [](Args& a, std::string& why) { return PathArg(a[0], why); };
  // The next three wrap a function into the form a spec's run needs: `member` for methods of the
  // runner, `stateless` for functions that do not need it, `setup` for those that cannot report a
  // failure.
  auto member = [](bool (ScriptRunner::*fn)(const ScriptCommand&, std::string&)) {
    return [fn](ScriptRunner& r, const ScriptCommand& cmd, std::string& error) { return (r.*fn)(cmd, error); };
  };
  auto stateless = [](bool (*fn)(const ScriptCommand&, std::string&)) {
    return [fn](ScriptRunner&, const ScriptCommand& cmd, std::string& error) { return fn(cmd, error); };
  };
  auto setup = [](void (*fn)(const Args&)) {
    return [fn](ScriptRunner&, const ScriptCommand& cmd, std::string&) {
      fn(cmd.args);
      return true;
    };
  };

  std::map<std::string, Spec> t;
  t["frames"] = {"frames N (N >= 0)", 1, Rest::None, frameCount,
                 [](ScriptRunner& r, const ScriptCommand& cmd, std::string& error) {
                   return r.Frames(std::strtoll(cmd.args[0].c_str(), nullptr, 10), error);
                 }};
  t["touch"] = {"touch X Y (screen pixels)", 2, Rest::None, point, member(&ScriptRunner::Touch)};
  t["release"] = {"release", 0, Rest::None, nullptr, member(&ScriptRunner::Release)};
  t["tap-left"] = {"tap-left", 0, Rest::None, nullptr, member(&ScriptRunner::TapHalf)};
  t["tap-right"] = {"tap-right", 0, Rest::None, nullptr, member(&ScriptRunner::TapHalf)};
  t["key"] = {"key back|escape|left|right|a|d|space|enter|backspace", 1, Rest::None, keyName,
              [](ScriptRunner& r, const ScriptCommand& cmd, std::string& error) {
                // Only "enter" and "backspace" can fail here: the other accepted names have a key
                // code and go to the game when no field has the focus.
                if (!PressKey(cmd.args[0])) {
                  error = cmd.args[0] + " needs an input field with the focus";
                  return false;
                }
                return r.Frames(1, error);
              }};
  t["focus"] = {"focus lost|gained", 1, Rest::None,
                [](Args& a, std::string&) { return a[0] == "lost" || a[0] == "gained"; },
                [](ScriptRunner& r, const ScriptCommand& cmd, std::string& error) {
                  Application::OnFocusChanged(cmd.args[0] == "gained");
                  return r.Frames(1, error);
                }};
  // The name is the rest of the line, so spaces need no quotes: press Main Menu.
  t["press"] = {"press NAME", 0, Rest::RequiredText, nullptr, member(&ScriptRunner::Press)};
  // Here the name is a single token, so one with spaces must be quoted: type "User Name" some
  // text. The text may be empty, which `press` does not allow for its name.
  t["type"] = {"type NAME TEXT", 1, Rest::Text, nullptr, member(&ScriptRunner::Type)};
  t["select"] = {"select NAME INDEX (INDEX >= 0)", 2, Rest::None, index, member(&ScriptRunner::Select)};
  // `screenshot` and `dump` run no frame of their own: they record what the commands before them
  // left.
  t["screenshot"] = {"screenshot FILE", 0, Rest::RequiredText, nullptr,
                     stateless([](const ScriptCommand& cmd, std::string& error) {
                       return CaptureScreen(cmd.args[0], error);
                     })};
  t["dump"] = {"dump FILE (- for standard output)", 0, Rest::RequiredText, nullptr,
               stateless([](const ScriptCommand& cmd, std::string& error) {
                 return StateDump::Write(cmd.args[0], error);
               })};
  // The value stays raw because quotes carry meaning in the comparison: "5" in quotes can stand
  // for a string, a bare 5 for a number.
  t["expect"] = {"expect PATH VALUE", 1, Rest::Raw, path, stateless(&Expect)};
  t["wait-until"] = {"wait-until PATH ==|!=|<|<=|>|>= VALUE [MAX_FRAMES]", 2, Rest::Raw, CheckWaitUntil,
                     member(&ScriptRunner::WaitUntil)};
  t["resize"] = {"resize W H (16 to 16384 pixels each)", 2, Rest::None, screenSize, member(&ScriptRunner::Resize)};
  // The four pref commands are marked as setup and run no frame, so they can take effect before
  // the first scene loads.
  t["pref-int"] = {"pref-int KEY N", 2, Rest::None, intValue,
                   setup([](const Args& a) { PlayerPrefs::SetInt(a[0], std::stoi(a[1])); }), true};
  t["pref-float"] = {"pref-float KEY X", 2, Rest::None, floatValue,
                     setup([](const Args& a) { PlayerPrefs::SetFloat(a[0], std::strtof(a[1].c_str(), nullptr)); }),
                     true};
  // As its rest is Text, RunOne logs the key but only the length of the stored text.
  t["pref-text"] = {"pref-text KEY TEXT", 1, Rest::Text, nullptr,
                    setup([](const Args& a) { PlayerPrefs::SetString(a[0], a[1]); }), true};
  t["pref-delete"] = {"pref-delete KEY", 1, Rest::None, nullptr,
                      setup([](const Args& a) { PlayerPrefs::DeleteKey(a[0]); }), true};
  return t;
}

}  // namespace engine
