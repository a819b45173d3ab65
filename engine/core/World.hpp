#pragma once
#include <memory>
#include <vector>

namespace engine {

class GameObject;
class Component;

// The engine's internal registry of live objects and components. Not for game code.
class World {
 public:
  static std::vector<std::shared_ptr<GameObject>>& Roots();
  static std::vector<std::shared_ptr<GameObject>>& Templates();
  static long long NextObjectId();

  static void Register(Component* component);
  static void RequestDestroy(GameObject* object);
  // Removes every object whose destruction was requested.
  static void ProcessDestroys();
  static void RunStarts();
  static void RunUpdates();
  static void RunScreenSizeChanged();
  static void RunApplicationFocus(bool hasFocus);
  // Removes every object of the current scene (and, with `everything`, the survivors too).
  static void UnloadScene(bool everything);
  // Components in creation order (live ones; entries of destroyed ones are skipped).
  static const std::vector<Component*>& Components();
  static void ForEachActiveObject(void (*fn)(GameObject&, void*), void* context);

  // Counters that change whenever the tree may have: objects or components added or removed,
  // an object moved (ShapeVersion), and also an object's active flag or a component's enabled
  // flag switched (StateVersion). What is derived from the tree is kept until they move.
  static unsigned long long ShapeVersion();
  static unsigned long long StateVersion();
  static void ShapeChanged();
  static void StateChanged();

 private:
  static void RemoveObjects(const std::vector<std::shared_ptr<GameObject>>& objects);
};

}  // namespace engine
