#pragma once
#include <string>

namespace engine {

// Named messages to named scene objects: calls the method registered under that name
// (Component::RegisterMethod) on every component of the first live object with that name.
// An unknown object or method logs a warning and does nothing.
class Messages {
 public:
  // Main thread: delivers at once. Returns true when some component handled it.
  static bool Send(const std::string& objectName, const std::string& method);
  // Any thread: queued and delivered at the start of the next frame, on the main thread.
  static void Post(const std::string& objectName, const std::string& method);
  // Delivers everything posted so far (the frame step calls it first thing).
  static void DeliverPosted();
  // True when posted messages wait to be delivered.
  static bool HasPosted();
  static void Clear();
};

}  // namespace engine
