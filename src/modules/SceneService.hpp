#pragma once
#include "engine/core/GameObject.hpp"

namespace Modules {

// The scene-service rule: the first live component registers itself and survives scene
// loads; a later copy (its scene loaded again) destroys its own object. Returns whether
// `self` is the registered instance.
template <class T>
bool RegisterSceneService(engine::Ref<T>& instance, T* self) {
  if (!instance.IsAlive()) {
    engine::GameObject& object = self->GetGameObject();
    // Only root objects can survive a load; a service placed deeper takes its root with it.
    engine::GameObject* root = &object;
    while (root->Parent()) root = root->Parent();
    engine::GameObject::DontDestroyOnLoad(root);
    instance.Reset(self);
    return true;
  }
  if (instance.Get() != self) engine::GameObject::Destroy(&self->GetGameObject());
  return instance.Get() == self;
}

}  // namespace Modules
