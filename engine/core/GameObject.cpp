/*
 * Builds, copies, searches and re-parents the tree of game objects. Each object sits in one list
 * of shared_ptr: its parent's children, or the World's roots or templates when it has no parent;
 * _parent is a plain back pointer, so list and pointer must change together. Components of
 * non-templates are registered with the World and then woken, while those attached to templates
 * stay inert until Instantiate copies them. Destroy only files a request with the World, so an
 * object marked for removal can still be in the tree.
 */
#include "engine/core/GameObject.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace engine {
namespace {

GameObject* FindIn(const std::vector<std::shared_ptr<GameObject>>& objects, const std::string& value, bool byTag) {
  for (const auto& o : objects) {
    // Skipping here prunes the whole subtree: an active child of an inactive object is not found.
    if (!o->ActiveSelf() || o->IsDestroyRequested()) continue;
    if ((byTag ? o->Tag() : o->Name()) == value) return o.get();
    // Depth first: a match deep under the first root wins over the second root itself.
    if (GameObject* found = FindIn(o->Children(), value, byTag)) return found;
  }
  return nullptr;
}

}  // namespace

GameObject::GameObject(const std::string& name, bool isTemplate)
    : _name(name), _isTemplate(isTemplate), _id(World::NextObjectId()), _transform(this) {}

GameObject::~GameObject() = default;

void GameObject::AddToParent(const std::shared_ptr<GameObject>& object, GameObject* parent) {
  World::ShapeChanged();
  if (parent) {
    parent->_children.push_back(object);
  } else if (object->_isTemplate) {
    World::Templates().push_back(object);
  } else {
    World::Roots().push_back(object);
  }
}

GameObject* GameObject::Create(const std::string& name, GameObject* parent) {
  bool isTemplate = parent && parent->IsTemplate();
  auto object = std::make_shared<GameObject>(name, isTemplate);
  object->_parent = parent;
  AddToParent(object, parent);
  return object.get();
}

GameObject* GameObject::CreateTemplate(const std::string& name, GameObject* parent) {
  auto object = std::make_shared<GameObject>(name, true);
  object->_parent = parent;
  AddToParent(object, parent);
  return object.get();
}

GameObject* GameObject::Instantiate(const GameObject* original, GameObject* parent) {
  if (!original) {
    Log::Error("Instantiate called with no original");
    return nullptr;
  }
  std::vector<Component*> created;
  // Recursive copy; components are attached without Awake, which runs once the whole copy exists.
  std::function<std::shared_ptr<GameObject>(const GameObject&, GameObject*)> copyTree =
      [&](const GameObject& from, GameObject* newParent) {
        auto copy = std::make_shared<GameObject>(from._name, false);
        copy->_tag = from._tag;
        copy->_activeSelf = from._activeSelf;
        copy->_parent = newParent;
        copy->_transform._localPosition = from._transform._localPosition;
        copy->_transform._localRotationY = from._transform._localRotationY;
        copy->_transform._localScale = from._transform._localScale;
        for (const auto& c : from._components) {
          if (c->_dead) continue;
          if (!c->_cloner) {
            Log::Error("Instantiate: a component of '" + from._name + "' cannot be copied");
            continue;
          }
          auto clone = c->_cloner(*c);
          // A Component copy does not carry _cloner over, so without this line the clone could not
          // be instantiated again.
          clone->_cloner = c->_cloner;
          clone->_gameObject = copy.get();
          created.push_back(clone.get());
          copy->_components.push_back(std::move(clone));
        }
        // Children are appended straight to the copy; only the top object goes through
        // AddToParent.
        for (const auto& child : from._children) copy->_children.push_back(copyTree(*child, copy.get()));
        return copy;
      };
  auto copy = copyTree(*original, parent);
  copy->_isTemplate = parent && parent->IsTemplate();
  AddToParent(copy, parent);
  // Keep the original's world rotation and scale under the new parent.
  Transform& t = copy->_transform;
  t.SetRotationY(original->_transform.RotationY());
  Vector3 want = original->_transform.LossyScale();
  Vector3 parentScale = parent ? parent->_transform.LossyScale() : Vector3::One();
  // World scale 2 under a parent of scale 4 gives a local 0.5; a parent axis of 0 gives 0 rather
  // than a division by zero.
  t._localScale = {parentScale.x != 0 ? want.x / parentScale.x : 0, parentScale.y != 0 ? want.y / parentScale.y : 0,
                   parentScale.z != 0 ? want.z / parentScale.z : 0};
  if (!copy->_isTemplate) {
    // All are registered before the first Awake, so an Awake finds the whole copy already in
    // place.
    for (Component* c : created) World::Register(c);
    for (Component* c : created) c->Awake();
  }
  return copy.get();
}

void GameObject::Destroy(GameObject* object) {
  if (!object || object->_destroyRequested) return;
  World::RequestDestroy(object);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->_parent) {
    Log::Warning("DontDestroyOnLoad works on root objects only: '" + object->_name + "'");
    return;
  }
  object->_persistent = true;
}

GameObject* GameObject::FindWithTag(const std::string& tag) { return FindIn(World::Roots(), tag, true); }
GameObject* GameObject::Find(const std::string& name) { return FindIn(World::Roots(), name, false); }

void GameObject::SetActive(bool active) {
  if (active == _activeSelf) return;
  _activeSelf = active;
  World::StateChanged();
}

bool GameObject::ActiveInHierarchy() const {
  for (const GameObject* o = this; o; o = o->_parent)
    if (!o->_activeSelf) return false;
  return true;
}

bool GameObject::IsPersistent() const {
  // Only the root's flag counts, so a child shares the persistence of the tree it is in.
  const GameObject* root = this;
  while (root->_parent) root = root->_parent;
  return root->_persistent;
}

GameObject* GameObject::FindChild(const std::string& name) const {
  for (const auto& c : _children)
    if (c->_name == name) return c.get();
  return nullptr;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == _parent) return;
  // Walks up from the new parent: meeting this object there would close a loop, and the walks over
  // _parent would never end.
  for (GameObject* p = parent; p; p = p->_parent)
    if (p == this) {
      Log::Error("SetParent would make '" + _name + "' its own ancestor");
      return;
    }
  Vector3 worldPos = _transform.Position();
  float worldRot = _transform.RotationY();
  auto& from = _parent ? _parent->_children : (_isTemplate ? World::Templates() : World::Roots());
  auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == this; });
  if (it == from.end()) return;
  // Keeps the object alive between leaving one list and entering the next.
  std::shared_ptr<GameObject> self = *it;
  from.erase(it);
  World::ShapeChanged();
  _parent = parent;
  if (parent) {
    parent->_children.push_back(self);
    // The flag is for roots; cleared so it does not come back if the object is made a root again.
    _persistent = false;
  } else {
    (_isTemplate ? World::Templates() : World::Roots()).push_back(self);
  }
  // Position and Y rotation are restored; scale is not, so the object may change size under a
  // scaled parent.
  if (worldPositionStays) {
    _transform.SetPosition(worldPos);
    _transform.SetRotationY(worldRot);
  }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  // Set first, as Awake may call GetGameObject, which dereferences it.
  raw->_gameObject = this;
  _components.push_back(std::move(component));
  if (!_isTemplate) {
    World::Register(raw);
    raw->Awake();
  }
}

}  // namespace engine
