#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.hpp"

namespace engine {

class GameObject;
class Transform;

// Base of everything attached to a GameObject. The engine calls, in creation order:
// Awake when the component is added (also while a scene is being built), Start once before
// the first Update while the component is active, Update every frame while active, and
// OnMouseDown when a press starts inside the object's collider, and OnScreenSizeChanged on
// every started component (active or not, so a hidden panel is right when shown) as soon as the
// screen's size changes (Application::OnScreenSizeChanged), before anything is drawn at it.
class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  // Copies keep the field values and the named methods; identity and lifecycle start afresh.
  Component(const Component& other) : _enabled(other._enabled), _methods(other._methods) {}
  Component& operator=(const Component&) = delete;

  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnMouseDown() {}
  virtual void OnScreenSizeChanged() {}
  // The app lost the input focus (another window in front, a hidden browser page, a trip to
  // the background) or got it back.
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnDestroy() {}

  GameObject& GetGameObject() const { return *_gameObject; }
  Transform& GetTransform() const;
  template <class T>
  T* GetComponent() const;

  // A disabled component gets no Start or Update (widgets also stop reacting).
  bool IsEnabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled, on an object that is active in the hierarchy, and not destroyed.
  bool IsActiveAndEnabled() const;
  bool IsStarted() const { return _started; }

  // Methods callable by name: delayed calls (Invoke) and messages (Messages::Send).
  template <class T>
  void RegisterMethod(const std::string& name, void (T::*method)()) {
    _methods.push_back({name, [method](Component& c) { (static_cast<T&>(c).*method)(); }});
  }
  bool HasMethod(const std::string& name) const;
  bool CallMethod(const std::string& name);

  // Calls the named method once, `delaySeconds` of game time from now. Cancelled when this
  // component's object is destroyed. Returns false (and logs) for an unknown method.
  bool Invoke(const std::string& method, float delaySeconds);
  void CancelInvoke();
  // Runs the routine up to its first wait now; it then resumes in the frame step and ends
  // when this component's object is destroyed.
  void StartCoroutine(Routine routine);
  void StopAllCoroutines();

 private:
  friend class GameObject;
  friend class World;
  GameObject* _gameObject = nullptr;
  bool _enabled = true;
  bool _started = false;
  bool _dead = false;
  std::vector<std::pair<std::string, std::function<void(Component&)>>> _methods;
  std::function<std::unique_ptr<Component>(const Component&)> _cloner;
};

}  // namespace engine
