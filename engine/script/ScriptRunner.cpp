#include "engine/script/ScriptRunner.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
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

GameObject* FindAny(const std::vector<std::shared_ptr<GameObject>>& objects, const std::string& name) {
  for (const auto& o : objects) {
    if (o->IsDestroyRequested()) continue;
    if (o->Name() == name) return o.get();
    if (GameObject* found = FindAny(o->Children(), name)) return found;
  }
  return nullptr;
}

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

std::string Quote(const std::string& s) { return nlohmann::json(s).dump(); }

KeyCode KeyFor(const std::string& name) {
  if (name == "left") return KeyCode::LeftArrow;
  if (name == "right") return KeyCode::RightArrow;
  if (name == "a") return KeyCode::A;
  if (name == "d") return KeyCode::D;
  if (name == "space") return KeyCode::Space;
  return KeyCode::Escape;
}

}  // namespace

ScriptRunner::ScriptRunner(FrameFn runFrame) : _runFrame(std::move(runFrame)), _finger(kFirstScriptFinger) {}

GameObject* ScriptRunner::FindActive(const std::string& name, std::string& error) {
  GameObject* found = name.find('/') != std::string::npos ? FindPath(name) : GameObject::Find(name);
  if (found && found->ActiveInHierarchy() && !found->IsDestroyRequested()) return found;
  GameObject* any = found ? found : FindAny(World::Roots(), name);
  error = any ? "object " + Quote(name) + " is not active" : "no object named " + Quote(name);
  return nullptr;
}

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

ScriptRunner::Result ScriptRunner::RunFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {2, "cannot read the script " + path};
  std::stringstream text;
  text << in.rdbuf();
  return RunText(text.str(), path);
}

ScriptRunner::Result ScriptRunner::RunText(const std::string& text, const std::string& source) {
  std::vector<ScriptCommand> commands;
  std::string error;
  if (!ScriptParser::Parse(text, source, commands, error)) return {2, error};
  return Run(commands, source);
}

ScriptRunner::Result ScriptRunner::Run(const std::vector<ScriptCommand>& commands, const std::string& source) {
  for (const ScriptCommand& cmd : commands) {
    std::string line = source + ":" + std::to_string(cmd.line) + ": ";
    std::string shown = cmd.name;
    for (const auto& a : cmd.args) shown += " " + a;
    Log::Debug("script " + line + shown);
    std::string error;
    if (!Execute(cmd, error)) return {1, line + cmd.name + ": " + error};
  }
  return {0, ""};
}

bool ScriptRunner::Execute(const ScriptCommand& cmd, std::string& error) {
  const std::string& n = cmd.name;
  const auto& a = cmd.args;
  float w = static_cast<float>(Application::ScreenWidth()), h = static_cast<float>(Application::ScreenHeight());

  if (n == "frames") return Frames(std::strtoll(a[0].c_str(), nullptr, 10), error);

  if (n == "touch") {
    Vector2 p{std::strtof(a[0].c_str(), nullptr), std::strtof(a[1].c_str(), nullptr)};
    if (_touching) Input::PushFingerMove(_finger, p);
    else Input::PushFingerDown(_finger, p);
    _touching = true;
    _touchAt = p;
    return Frames(1, error);
  }
  if (n == "release") {
    if (!_touching) {
      error = "no touch is down";
      return false;
    }
    Input::PushFingerUp(_finger++, _touchAt);
    _touching = false;
    return Frames(1, error);
  }
  if (n == "tap-left" || n == "tap-right") {
    if (_touching) {
      error = "a touch is still down (release it first)";
      return false;
    }
    Vector2 p{w * (n == "tap-left" ? 0.25f : 0.75f), h * 0.5f};
    long long finger = _finger++;
    Input::PushFingerDown(finger, p);
    if (!Frames(1, error)) return false;
    Input::PushFingerUp(finger, p);
    return Frames(1, error);
  }
  if (n == "key") {
    Input::PushKeyDown(KeyFor(a[0]));
    return Frames(1, error);
  }
  if (n == "press") {
    GameObject* o = FindActive(a[0], error);
    if (!o) return false;
    if (auto* b = o->GetComponent<Button>(); b && !b->IsEnabled()) {
      error = "the button " + Quote(a[0]) + " is disabled";
      return false;
    }
    if (!EventSystem::Press(*o)) {
      error = Quote(a[0]) + " has no enabled button, input field, dropdown or collider to press";
      return false;
    }
    return Frames(1, error);
  }
  if (n == "type") {
    GameObject* o = FindActive(a[0], error);
    if (!o) return false;
    auto* field = o->GetComponent<InputField>();
    if (!field || !field->IsActiveAndEnabled()) {
      error = Quote(a[0]) + " has no enabled input field";
      return false;
    }
    field->SetText(a[1]);
    return Frames(1, error);
  }
  if (n == "select") {
    GameObject* o = FindActive(a[0], error);
    if (!o) return false;
    auto* d = o->GetComponent<Dropdown>();
    if (!d || !d->IsActiveAndEnabled()) {
      error = Quote(a[0]) + " has no enabled dropdown";
      return false;
    }
    long long index = std::strtoll(a[1].c_str(), nullptr, 10);
    if (index >= static_cast<long long>(d->Options().size())) {
      error = "index " + a[1] + " is out of range: " + Quote(a[0]) + " has " + std::to_string(d->Options().size()) +
              " options";
      return false;
    }
    d->SetValue(static_cast<int>(index));
    return Frames(1, error);
  }
  if (n == "screenshot") {
    if (!Application::CaptureScreenshot(a[0])) {
      error = "cannot capture the screen into " + a[0] + " (see the log)";
      return false;
    }
    return true;
  }
  if (n == "dump") return StateDump::Write(a[0], error);
  if (n == "expect") {
    std::vector<std::string> segments;
    if (!DumpPath::Parse(a[0], segments, error)) return false;
    nlohmann::ordered_json dump = StateDump::Capture();
    std::string missing;
    const nlohmann::ordered_json* value = DumpPath::Resolve(dump, segments, missing);
    if (!value) {
      error = a[0] + ": " + missing;
      return false;
    }
    if (!DumpPath::Matches(*value, a[1])) {
      error = a[0] + ": expected " + (a[1].empty() ? "\"\"" : a[1]) + ", got " + value->dump();
      return false;
    }
    return true;
  }
  error = "unknown command";
  return false;
}

}  // namespace engine
