#include "engine/script/StateDump.hpp"

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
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
  double r = std::round(v * scale) / scale;
  return r == 0 ? 0.0 : r;  // no "-0"
}

Json SpriteName(const SpriteRef& sprite) { return sprite ? Json(sprite->name) : Json(nullptr); }

void AddObject(const GameObject& o, const std::string& parentPath, Json& out) {
  std::string path = parentPath.empty() ? o.Name() : parentPath + "/" + o.Name();
  Json j;
  j["name"] = o.Name();
  j["path"] = path;
  j["tag"] = o.Tag();
  j["active"] = o.ActiveSelf();
  j["activeInHierarchy"] = o.ActiveInHierarchy();
  Vector3 p = o.GetTransform().Position();
  j["position"] = {{"x", Round(p.x, 1e4)}, {"y", Round(p.y, 1e4)}, {"z", Round(p.z, 1e4)}};
  j["mirrored"] = o.GetTransform().IsMirrored();
  if (auto* text = o.GetComponent<Text>()) j["text"] = text->text;
  if (auto* button = o.GetComponent<Button>())
    j["button"] = {{"enabled", button->IsEnabled()}, {"pressed", button->IsPressed()}};
  if (auto* image = o.GetComponent<Image>()) j["image"] = SpriteName(image->sprite);
  if (auto* sr = o.GetComponent<SpriteRenderer>()) j["sprite"] = SpriteName(sr->sprite);
  if (auto* field = o.GetComponent<InputField>())
    j["input"] = {{"text", field->GetText()}, {"focused", field->IsFocused()}};
  if (auto* d = o.GetComponent<Dropdown>())
    j["dropdown"] = {{"value", d->Value()}, {"text", d->SelectedText()}, {"options", d->Options()},
                     {"expanded", d->IsExpanded()}};
  Json audio = Json::array();
  for (const auto& c : o.Components()) {
    auto* a = dynamic_cast<const AudioSource*>(c.get());
    if (!a || !a->IsEnabled()) continue;
    audio.push_back({{"clip", a->clip}, {"playing", a->IsPlaying()}, {"paused", a->IsPaused()}, {"loop", a->loop},
                     {"volume", Round(a->volume, 1e4)}, {"plays", a->PlayCount()}});
  }
  if (!audio.empty()) j["audio"] = std::move(audio);
  out.push_back(std::move(j));
  for (const auto& child : o.Children())
    if (!child->IsDestroyRequested()) AddObject(*child, path, out);
}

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
  Json objects = Json::array();
  for (const auto& root : World::Roots())
    if (!root->IsDestroyRequested()) AddObject(*root, "", objects);
  dump["objects"] = std::move(objects);
  Json prefs = Json::object();
  for (const auto& e : PlayerPrefs::All()) prefs[e.key] = PrefValue(e);
  dump["prefs"] = std::move(prefs);
  // What the game last asked the system to open (the store page), null when nothing yet.
  const std::string& url = Application::GetPlatform().LastOpenedURL();
  dump["openedUrl"] = url.empty() ? Json(nullptr) : Json(url);
  return dump;
}

bool StateDump::Write(const std::string& path, std::string& error) {
  std::string text = Capture().dump(2) + "\n";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  out << text;
  out.close();
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace engine
