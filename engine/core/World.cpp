/*
 * Owns the object trees and drives the callbacks of their components. Roots and templates hold
 * shared pointers, while the component list holds raw ones in registration order, so components
 * must leave it before their objects are released. Destruction takes two steps: a request flags
 * the tree and queues a weak pointer, and ProcessDestroys later detaches the object, runs
 * OnDestroy and lets it go. The Run functions walk the component list, and a component gets the
 * other callbacks only once RunStarts has started it.
 */
#include "engine/core/World.hpp"

#include <algorithm>
#include <functional>

#include "engine/core/GameObject.hpp"

namespace engine {
namespace {

struct WorldState {
  std::vector<std::shared_ptr<GameObject>> roots;
  std::vector<std::shared_ptr<GameObject>> templates;
  std::vector<Component*> components;
  std::vector<std::weak_ptr<GameObject>> pendingDestroy;
  long long nextId = 1;
  unsigned long long shapeVersion = 0;
  unsigned long long stateVersion = 0;
};

WorldState& S() {
  static WorldState s;
  return s;
}

// Collects without calling anything, a parent's components before its children's, so OnDestroy
// cannot disturb this walk.
void MarkDead(GameObject& object, std::vector<Component*>& dying) {
  for (const auto& c : object.Components()) dying.push_back(c.get());
  for (const auto& child : object.Children()) MarkDead(*child, dying);
}

}  // namespace

std::vector<std::shared_ptr<GameObject>>& World::Roots() { return S().roots; }
std::vector<std::shared_ptr<GameObject>>& World::Templates() { return S().templates; }
long long World::NextObjectId() { return S().nextId++; }
const std::vector<Component*>& World::Components() { return S().components; }

void World::Register(Component* component) {
  S().components.push_back(component);
  ShapeChanged();
}

unsigned long long World::ShapeVersion() { return S().shapeVersion; }
unsigned long long World::StateVersion() { return S().stateVersion; }
void World::ShapeChanged() {
  ++S().shapeVersion;
  // Moves both counters, so a cache that watches StateVersion also notices changes of shape.
  ++S().stateVersion;
}
void World::StateChanged() { ++S().stateVersion; }

void World::RequestDestroy(GameObject* object) {
  std::function<void(GameObject&)> mark = [&](GameObject& o) {
    o._destroyRequested = true;
    for (const auto& c : o._children) mark(*c);
  };
  // The whole subtree is flagged, but only its top is queued; the descendants leave with it. The
  // tree keeps its shape until ProcessDestroys, hence StateChanged alone.
  mark(*object);
  S().pendingDestroy.push_back(object->Weak());
  StateChanged();
}

// Takes the objects out of the world: OnDestroy for each component, then the components leave
// the update list, then the objects are released.
void World::RemoveObjects(const std::vector<std::shared_ptr<GameObject>>& objects) {
  std::vector<Component*> dying;
  for (const auto& o : objects) MarkDead(*o, dying);
  for (Component* c : dying) {
    // Gives each component one OnDestroy, even if it is collected again. The caller's list still
    // holds the objects of this batch meanwhile.
    if (!c->_dead) {
      c->_dead = true;
      c->OnDestroy();
    }
  }
  auto& comps = S().components;
  std::erase_if(comps, [](Component* c) { return c->_dead; });
  ShapeChanged();
}

void World::ProcessDestroys() {
  WorldState& s = S();
  // Each pass takes the queue as it stands; requests made by OnDestroy land in the emptied queue
  // and get a further pass.
  while (!s.pendingDestroy.empty()) {
    std::vector<std::weak_ptr<GameObject>> pending;
    pending.swap(s.pendingDestroy);
    std::vector<std::shared_ptr<GameObject>> removed;
    for (auto& weak : pending) {
      std::shared_ptr<GameObject> o = weak.lock();
      if (!o) continue;
      auto& list = o->_parent ? o->_parent->_children : (o->_isTemplate ? s.templates : s.roots);
      auto it = std::find(list.begin(), list.end(), o);
      // A second request for the same object ends here too: its parent is already cleared and the
      // top-level list no longer has it.
      if (it == list.end()) continue;  // already gone with an ancestor
      removed.push_back(o);
      list.erase(it);
      // Cleared only after the erase, because `list` refers to the parent's own children.
      o->_parent = nullptr;
    }
    RemoveObjects(removed);
    // `removed` releases the objects here; OnDestroy may have requested more destroys.
  }
}

void World::RunStarts() {
  auto& comps = S().components;
  // Components registered by a Start lie past this count and wait for the next run. The second
  // bound covers a list that shrinks during a callback, and indexing survives reallocation.
  size_t count = comps.size();
  for (size_t i = 0; i < count && i < comps.size(); ++i) {
    Component* c = comps[i];
    // An inactive component is passed over without being marked, so it starts in a later run once
    // it is active.
    if (c->_started || c->_dead || !c->IsActiveAndEnabled()) continue;
    c->_started = true;
    c->Start();
  }
}

void World::RunUpdates() {
  auto& comps = S().components;
  size_t count = comps.size();
  for (size_t i = 0; i < count && i < comps.size(); ++i) {
    Component* c = comps[i];
    // The _started test keeps a component from being updated before its Start.
    if (!c->_started || c->_dead || !c->IsActiveAndEnabled()) continue;
    c->Update();
  }
}

void World::RunScreenSizeChanged() {
  auto& comps = S().components;
  size_t count = comps.size();
  for (size_t i = 0; i < count && i < comps.size(); ++i) {
    Component* c = comps[i];
    // Unlike the focus callback, this one also reaches inactive or disabled components.
    if (c->_started && !c->_dead) c->OnScreenSizeChanged();
  }
}

void World::RunApplicationFocus(bool hasFocus) {
  auto& comps = S().components;
  size_t count = comps.size();
  for (size_t i = 0; i < count && i < comps.size(); ++i) {
    Component* c = comps[i];
    if (c->_started && !c->_dead && c->IsActiveAndEnabled()) c->OnApplicationFocus(hasFocus);
  }
}

void World::UnloadScene(bool everything) {
  WorldState& s = S();
  std::vector<std::shared_ptr<GameObject>> removed;
  std::vector<std::shared_ptr<GameObject>> kept;
  // Only the root's own flag counts; its children stay or go with it. Templates below go in either
  // case.
  for (auto& o : s.roots) (everything || !o->_persistent ? removed : kept).push_back(o);
  s.roots = std::move(kept);
  for (auto& t : s.templates) removed.push_back(t);
  s.templates.clear();
  for (auto& o : removed) o->_destroyRequested = true;
  RemoveObjects(removed);
  if (everything) {
    s.pendingDestroy.clear();
    s.components.clear();
  }
}

void World::ForEachActiveObject(void (*fn)(GameObject&, void*), void* context) {
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    // Returning here skips the whole subtree, so an active child of an inactive parent is not
    // visited.
    if (!o.ActiveSelf() || o.IsDestroyRequested()) return;
    fn(o, context);
    for (const auto& c : o.Children()) walk(*c);
  };
  // A copy of the shared pointers, so `fn` may add or remove roots during the walk.
  auto roots = S().roots;
  for (auto& r : roots) walk(*r);
}

}  // namespace engine
