#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"

namespace engine {

// A scene object: name, tag, active flag, parent and children, a Transform, and the components
// it owns. Objects are owned by their scene (roots) or their parent; code keeps raw pointers to
// objects of its own scene and Ref<T> handles to anything that may be destroyed under it.
class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  // A new object in the current scene (or under `parent`).
  static GameObject* Create(const std::string& name, GameObject* parent = nullptr);
  // An object kept out of the scene: never found, updated or drawn; its components get no
  // Awake. Copied with Instantiate. Belongs to the scene loaded when it was made.
  static GameObject* CreateTemplate(const std::string& name, GameObject* parent = nullptr);
  // A copy of `original` and its children, components included with their field values,
  // under `parent` (or a root), keeping the original's world rotation and scale. The copies'
  // components get Awake.
  static GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr);
  // Takes effect at the end of the frame (children go too).
  static void Destroy(GameObject* object);
  // The object (a root) survives scene loads.
  static void DontDestroyOnLoad(GameObject* object);
  // The first active object with that tag or name, searching roots in creation order.
  static GameObject* FindWithTag(const std::string& tag);
  static GameObject* Find(const std::string& name);

  GameObject(const std::string& name, bool isTemplate);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& Name() const { return _name; }
  const std::string& Tag() const { return _tag; }
  void SetTag(const std::string& tag) { _tag = tag; }

  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  bool IsTemplate() const { return _isTemplate; }
  // Destroy was called (the object may still be here until the end of the frame).
  bool IsDestroyRequested() const { return _destroyRequested; }
  bool IsPersistent() const;

  Transform& GetTransform() { return _transform; }
  const Transform& GetTransform() const { return _transform; }
  GameObject* Parent() const { return _parent; }
  const std::vector<std::shared_ptr<GameObject>>& Children() const { return _children; }
  GameObject* FindChild(const std::string& name) const;
  // Moves the object under another parent (nullptr: a root of the current scene).
  void SetParent(GameObject* parent, bool worldPositionStays = true);

  template <class T>
  T* AddComponent() {
    return AddComponent<T>([](T&) {});
  }
  // `configure` runs before Awake, so scene-assigned fields are set when Awake sees them.
  template <class T, class F>
  T* AddComponent(F&& configure) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>();
    T* raw = component.get();
    if constexpr (std::is_copy_constructible_v<T>) {
      raw->_cloner = [](const Component& c) -> std::unique_ptr<Component> {
        return std::make_unique<T>(static_cast<const T&>(c));
      };
    }
    configure(*raw);
    Attach(std::move(component));
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : _components) {
      if (c->_dead) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : _children)
      if (auto* t = child->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out) const {
    for (const auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_dead) out.push_back(t);
    for (const auto& child : _children) child->GetComponentsInChildren<T>(out);
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

  std::weak_ptr<GameObject> Weak() { return weak_from_this(); }
  long long Id() const { return _id; }

 private:
  friend class World;
  friend class Transform;
  void Attach(std::unique_ptr<Component> component);
  static void AddToParent(const std::shared_ptr<GameObject>& object, GameObject* parent);

  std::string _name;
  std::string _tag;
  bool _activeSelf = true;
  bool _isTemplate = false;
  bool _destroyRequested = false;
  bool _persistent = false;
  long long _id = 0;
  Transform _transform;
  GameObject* _parent = nullptr;
  std::vector<std::shared_ptr<GameObject>> _children;
  std::vector<std::unique_ptr<Component>> _components;
};

template <class T>
T* Component::GetComponent() const {
  return _gameObject->GetComponent<T>();
}

// A weak handle to a component (or, with T = GameObject, to an object): tells a destroyed
// target from a live one.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* target) { Reset(target); }  // NOLINT: implicit on purpose, like a pointer
  void Reset(T* target) {
    _target = target;
    if (!target) {
      _object.reset();
    } else if constexpr (std::is_same_v<T, GameObject>) {
      _object = target->Weak();
    } else {
      _object = target->GetGameObject().Weak();
    }
  }
  bool IsAlive() const { return _target && !_object.expired(); }
  explicit operator bool() const { return IsAlive(); }
  T* Get() const { return IsAlive() ? _target : nullptr; }
  T* operator->() const { return Get(); }

 private:
  T* _target = nullptr;
  std::weak_ptr<GameObject> _object;
};

}  // namespace engine
