/*
 * Builds one JSON snapshot of the running game and hands it out as a tree, as text, or written to
 * a file or standard output. Capture reads the engine's global state, walks the scene roots
 * through AddObject, then adds the stored preferences and last the registered sections. Text
 * serialises what Capture returns, and Write sends that text out. The section list is the one
 * thing kept here between calls; the rest is read afresh for each capture.
 */
#include "engine/script/StateDump.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Application.hpp"
#include "engine/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// Rounded to 1/scale; dividing (not multiplying by 1/scale) gives the double nearest the decimal.
double Round(double v, double scale) {
  // With scale 1e4, 1.23456 becomes 12345.6, rounds to 12346 and comes back as 1.2346; halves
  // round away from zero.
  double r = std::round(v * scale) / scale;
  return r == 0 ? 0.0 : r;  // no "-0"
}

// Created on first use, so AddSection works even from another file's static initialiser. A vector,
// not a map, keeps the order of addition.
std::vector<std::pair<std::string, StateDump::Section>>& Sections() {
  static std::vector<std::pair<std::string, StateDump::Section>> sections;
  return sections;
}

Json Xyz(Vector3 v) { return {{"x", Round(v.x, 1e4)}, {"y", Round(v.y, 1e4)}, {"z", Round(v.z, 1e4)}}; }

Json CameraState() {
  Camera* camera = Camera::Main();
  // A null pointer converts to JSON null, so the "camera" key is present even without a main
  // camera.
  if (!camera) return nullptr;
  return {{"name", camera->GetGameObject().Name()},
          {"orthographicSize", Round(camera->orthographicSize, 1e4)},
          {"position", Xyz(camera->GetGameObject().GetTransform().Position())},
          {"pixelWidth", Application::ScreenWidth()},
          {"pixelHeight", Application::ScreenHeight()}};
}

// Null means the component has no sprite; a missing key means there is no such component.
Json SpriteName(const SpriteRef& sprite) { return sprite ? Json(sprite->name) : Json(nullptr); }

// Appends the object and then its descendants to one flat array, so a parent precedes its children
// and only "path" shows the nesting: root "A" with child "B" gives "A", then "A/B". Inactive
// objects are listed too, and siblings with equal names share a path.
void AddObject(const GameObject& o, const std::string& parentPath, Json& out) {
  std::string path = parentPath.empty() ? o.Name() : parentPath + "/" + o.Name();
  Json j;
  j["name"] = o.Name();
  j["path"] = path;
  j["tag"] = o.Tag();
  j["active"] = o.ActiveSelf();
  j["activeInHierarchy"] = o.ActiveInHierarchy();
  j["position"] = Xyz(o.GetTransform().Position());
  j["scale"] = Xyz(o.GetTransform().LossyScale());
  j["mirrored"] = o.GetTransform().IsMirrored();
  if (auto* text = o.GetComponent<Text>()) {
    j["text"] = text->text;
    // How it was last drawn, when it was: the size best-fit chose and where lines broke.
    if (text->drawn.fontSize > 0)
      j["drawn"] = {{"fontSize", Round(text->drawn.fontSize, 10)}, {"lines", text->drawn.lines}};
  }
  if (auto* button = o.GetComponent<Button>())
    j["button"] = {{"enabled", button->IsEnabled()}, {"pressed", button->IsPressed()}};
  if (auto* image = o.GetComponent<Image>()) j["image"] = SpriteName(image->sprite);
  // Where a UI element is on the screen now: what a driver taps, what a layout check compares.
  if (auto* widget = o.GetComponent<Widget>()) {
    const Rect r = widget->ScreenRect();
    j["screenRect"] = {{"x", Round(r.x, 1e2)}, {"y", Round(r.y, 1e2)}, {"width", Round(r.width, 1e2)},
                       {"height", Round(r.height, 1e2)}};
  }
  if (auto* sr = o.GetComponent<SpriteRenderer>()) j["sprite"] = SpriteName(sr->sprite);
  if (auto* field = o.GetComponent<InputField>())
    j["input"] = {{"text", field->GetText()}, {"focused", field->IsFocused()}};
  if (auto* d = o.GetComponent<Dropdown>())
    j["dropdown"] = {{"value", d->Value()}, {"text", d->SelectedText()}, {"options", d->Options()},
                     {"expanded", d->IsExpanded()}};
  Json audio = Json::array();
  // All components are walked because an object may carry several audio sources, and each enabled
  // one gets its own entry.
  for (const auto& c : o.Components()) {
    auto* a = dynamic_cast<const AudioSource*>(c.get());
    if (!a || !a->IsEnabled()) continue;
    audio.push_back({{"clip", a->clip}, {"playing", a->IsPlaying()}, {"paused", a->IsPaused()}, {"loop", a->loop},
                     {"volume", Round(a->volume, 1e4)}, {"plays", a->PlayCount()}});
  }
  if (!audio.empty()) j["audio"] = std::move(audio);
  // The entry is moved out before the recursion, which needs only the path. A child waiting for
  // destruction is skipped with its whole subtree.
  out.push_back(std::move(j));
  for (const auto& child : o.Children())
    if (!child->IsDestroyRequested()) AddObject(*child, path, out);
}

// Stored values are text. For the numeric types, "12abc" gives 12 and text without a leading
// number gives 0. Floats are not rounded here, unlike the other numbers in the dump.
Json PrefValue(const PlayerPrefs::Entry& e) {
  if (e.type == "int") return Json(std::strtoll(e.value.c_str(), nullptr, 10));
  if (e.type == "float") return Json(std::strtod(e.value.c_str(), nullptr));
  return Json(e.value);
}

}  // namespace

nlohmann::ordered_json StateDump::Capture() {
  Json dump;
  dump["frame"] = Time::FrameCount();
  dump["time"] = Round(Time::GameTime(), 1e6);
  dump["scene"] = SceneManager::ActiveSceneName();
  dump["paused"] = Engine::IsPaused();
  dump["quit"] = Application::IsQuitRequested();
  dump["screen"] = {{"width", Application::ScreenWidth()}, {"height", Application::ScreenHeight()}};
  dump["camera"] = CameraState();
  Platform& platform = Application::GetPlatform();
  const std::string& url = platform.LastOpenedURL();
  dump["platform"] = {{"clipboard", platform.GetClipboardText()},
                      {"lastOpenedUrl", url.empty() ? Json(nullptr) : Json(url)},
                      {"systemLanguage", platform.SystemLanguageCode()},
                      {"vibrations", {{"count", platform.VibrationCount()}, {"lastMs", platform.LastVibrationMs()}}}};
  // Started as an array because a default Json is null; an empty scene then shows as [] rather
  // than null. The prefs object below is started explicitly for the same reason.
  Json objects = Json::array();
  for (const auto& root : World::Roots())
    if (!root->IsDestroyRequested()) AddObject(*root, "", objects);
  dump["objects"] = std::move(objects);
  Json prefs = Json::object();
  for (const auto& e : PlayerPrefs::All()) prefs[e.key] = PrefValue(e);
  dump["prefs"] = std::move(prefs);
  // Sections run on each capture, and one named like an engine key replaces that key's value. A
  // section must not call AddSection, which would change the vector being walked.
  for (const auto& [name, section] : Sections()) dump[name] = section();
  return dump;
}

// Replacing a section keeps its place in the order, while removing it and adding it again moves it
// to the end. Removing an unknown name does nothing.
void StateDump::AddSection(const std::string& name, Section section) {
  auto& sections = Sections();
  auto it = std::find_if(sections.begin(), sections.end(), [&](const auto& s) { return s.first == name; });
  if (!section) {
    if (it != sections.end()) sections.erase(it);
  } else if (it != sections.end()) {
    it->second = std::move(section);
  } else {
    sections.emplace_back(name, std::move(section));
  }
}

std::string StateDump::Text(int indent) {
  // The default error handler would throw on invalid UTF-8, losing the whole dump over one bad
  // string.
  return Capture().dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool StateDump::Write(const std::string& path, std::string& error) {
  if (path == "-") {
    // One line, so that a program reading the output takes one dump per line.
    std::string line = Text() + "\n";
    // fwrite may only fill a buffer, so the flush is what reveals a failed write and lets a
    // waiting reader see the line at once.
    if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fflush(stdout) != 0) {
      error = "cannot write the dump to standard output";
      return false;
    }
    return true;
  }
  std::string text = Text(2) + "\n";
  // Binary mode keeps line ends as "\n" on every platform, so files compare byte for byte.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  out << text;
  // Closing flushes the last buffered bytes, so the stream is tested after it; a full disk may
  // show up only here, and the destructor would not report it.
  out.close();
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace engine
