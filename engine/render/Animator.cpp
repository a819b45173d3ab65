/*
 * Plays keyframe clips on an object and its descendants, with one named state current at a time.
 * Update moves that state's clock on and handles the clip's end by looping, chaining to the next
 * state or holding; Play switches state and sets the clock. Both finish in Apply, which evaluates
 * the curves at the clock's time and writes the results to their targets. The targets come from a
 * list kept between frames, so paths are not walked on each update.
 */
#include "engine/render/Animator.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/FrameSchedule.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace engine {
namespace {

constexpr size_t kHistoryLimit = 256;

// Follows child names separated by '/' down from root: "a/b" is child b of child a, and an empty
// path is root itself. Null as soon as one name is not found.
GameObject* Resolve(GameObject& root, const std::string& path) {
  GameObject* at = &root;
  std::string_view rest = path;
  while (at && !rest.empty()) {
    size_t slash = rest.find('/');
    at = at->FindChild(std::string(rest.substr(0, slash)));
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  }
  return at;
}

}  // namespace

// Linear between keys, held flat outside them; the keys must be in ascending time. With keys (0 s,
// 1) and (2 s, 5), time 0.5 gives f = 0.25 and the value 2.
float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (time <= keys[i].time) {
      const Keyframe& a = keys[i - 1];
      const Keyframe& b = keys[i];
      float span = b.time - a.time;
      float f = span > 0 ? (time - a.time) / span : 1.0f;
      return a.value + (b.value - a.value) * f;
    }
  }
  return keys.back().value;
}

const AnimationClip* Animator::Find(const std::string& state) const {
  for (const auto& c : states)
    if (c && c->name == state) return c.get();
  return nullptr;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
  if (layer != 0) Log::Warning("Animator: only layer 0 exists");
  const AnimationClip* clip = Find(state);
  if (!clip) {
    Log::Warning("Animator on '" + GetGameObject().Name() + "': no state '" + state + "'");
    return;
  }
  _current = state;
  _time = std::clamp(normalizedTime, 0.0f, 1.0f) * clip->length;
  if (_history.size() >= kHistoryLimit) _history.erase(_history.begin());
  _history.push_back(state);
  Apply();
}

void Animator::LargestGrowth(std::unordered_map<const GameObject*, Growth>& out) {
  for (const auto& clip : states) {
    if (!clip) continue;
    for (const auto& curve : clip->curves) {
      if (curve.property != AnimProperty::ScaleX && curve.property != AnimProperty::ScaleY) continue;
      GameObject* target = Resolve(GetGameObject(), curve.targetPath);
      if (!target) continue;
      Vector3 scale = target->GetTransform().LocalScale();
      float now = std::fabs(curve.property == AnimProperty::ScaleX ? scale.x : scale.y);
      float largest = 0;
      for (const Keyframe& k : curve.keys) largest = std::max(largest, std::fabs(k.value));
      // From nothing (a scale of zero) the size it will reach cannot be told from the size now.
      if (now < 1e-3f || largest <= now) continue;
      // Looked up only after the checks above, so a target that never grows gets no entry. A scale
      // of 0.5 now with a key of 2 gives the factor 4.
      Growth& growth = out[target];
      float& factor = curve.property == AnimProperty::ScaleX ? growth.x : growth.y;
      factor = std::max(factor, largest / now);
    }
  }
}

void Animator::Start() {
  // A state played before Start is kept.
  if (_current.empty() && !defaultState.empty()) Play(defaultState);
}

void Animator::Update() {
  const AnimationClip* clip = Find(_current);
  if (!clip) return;
  _time += Time::DeltaTime();
  if (_time >= clip->length) {
    // A looping clip of zero length must not get in here: subtracting zero would never end.
    if (clip->loop && clip->length > 0) {
      while (_time >= clip->length) _time -= clip->length;
    } else if (!clip->next.empty()) {
      // The overshoot carries into the next state: 1.02 s into a 1 s clip starts the next at 0.02
      // s.
      float over = _time - clip->length;
      std::string next = clip->next;
      Play(next);
      _time = std::min(over, Find(next) ? Find(next)->length : 0.0f);
    } else {
      _time = clip->length;
    }
  }
  // Still moving: a clip that loops or has time left (a finished one holds its last pose).
  if (clip->loop || _time < clip->length || !clip->next.empty()) FrameSchedule::RequestFrame();
  Apply();
}

const std::vector<GameObject*>& Animator::Targets(const AnimationClip& clip) {
  if (_targetsClip != &clip || _targetsVersion != World::ShapeVersion()) {
    _targets.clear();
    // Unresolved paths stay in as null, so that index i matches curve i.
    for (const auto& curve : clip.curves) _targets.push_back(Resolve(GetGameObject(), curve.targetPath));
    _targetsClip = &clip;
    _targetsVersion = World::ShapeVersion();
  }
  return _targets;
}

void Animator::Apply() {
  const AnimationClip* clip = Find(_current);
  if (!clip) return;
  const std::vector<GameObject*>& targets = Targets(*clip);
  for (size_t i = 0; i < clip->curves.size(); ++i) {
    const AnimationCurve& curve = clip->curves[i];
    GameObject* target = targets[i];
    if (!target) continue;
    float v = curve.Evaluate(_time);
    Transform& t = target->GetTransform();
    // Read afresh for each curve, so that an X and a Y curve on one target keep each other's
    // result.
    Vector3 p = t.LocalPosition();
    Vector3 s = t.LocalScale();
    switch (curve.property) {
      case AnimProperty::PositionX: t.SetLocalPosition({v, p.y, p.z}); break;
      case AnimProperty::PositionY: t.SetLocalPosition({p.x, v, p.z}); break;
      case AnimProperty::ScaleX: t.SetLocalScale({v, s.y, s.z}); break;
      case AnimProperty::ScaleY: t.SetLocalScale({s.x, v, s.z}); break;
      case AnimProperty::RotationY: t.SetLocalRotationY(v); break;
      case AnimProperty::Active: target->SetActive(v >= 0.5f); break;
      case AnimProperty::Alpha:
        if (auto* r = target->GetComponent<SpriteRenderer>()) r->color.a = v;
        break;
    }
  }
}

}  // namespace engine
