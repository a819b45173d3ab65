/*
 * Calls component methods by object name, either at once or through a queue. Posting appends under
 * the mutex and then wakes the frame schedule; delivery empties the queue and sends each pair in
 * posting order.
 */
#include "engine/core/Messages.hpp"

#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/FrameSchedule.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {
std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
std::vector<std::pair<std::string, std::string>>& Queue() {
  static std::vector<std::pair<std::string, std::string>> q;
  return q;
}
}  // namespace

bool Messages::Send(const std::string& objectName, const std::string& method) {
  GameObject* object = GameObject::Find(objectName);
  if (!object) {
    Log::Warning("Message '" + method + "': no object named '" + objectName + "'");
    return false;
  }
  bool handled = false;
  // Copy the list: a handler may add components.
  std::vector<Component*> components;
  for (const auto& c : object->Components()) components.push_back(c.get());
  // The call stands left of ||, so every component still gets the message after one has handled
  // it.
  for (Component* c : components) handled = c->CallMethod(method) || handled;
  if (!handled) Log::Warning("Message '" + method + "': no such method on '" + objectName + "'");
  return handled;
}

void Messages::Post(const std::string& objectName, const std::string& method) {
  {
    std::lock_guard lock(Mutex());
    Queue().emplace_back(objectName, method);
  }
  FrameSchedule::Wake();
}

bool Messages::HasPosted() {
  std::lock_guard lock(Mutex());
  return !Queue().empty();
}

void Messages::DeliverPosted() {
  std::vector<std::pair<std::string, std::string>> messages;
  {
    std::lock_guard lock(Mutex());
    // Swapping under the lock and sending after it is released lets a handler post again without
    // deadlock; its message stays queued for the next delivery.
    messages.swap(Queue());
  }
  for (const auto& [object, method] : messages) Send(object, method);
}

void Messages::Clear() {
  std::lock_guard lock(Mutex());
  Queue().clear();
}

}  // namespace engine
