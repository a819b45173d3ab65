/*
 * Keeps the installed bridge in one mutex-guarded state that is created on first use. Installing a
 * bridge when no teardown callback is registered also registers one, which drops the bridge and
 * re-arms registration for the next install. The callback is registered after the mutex is
 * released.
 */
#include "engine/java/JavaBridge.hpp"

#include <mutex>

#include "engine/core/Lifetime.hpp"

namespace engine::java {
namespace {

struct State {
  std::mutex mutex;
  std::shared_ptr<IJavaBridge> current;
  bool teardownRegistered = false;
};

State& GetState() {
  static State state;
  return state;
}

}  // namespace

IJavaBridge& JavaBridge::Current() {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  if (!s.current) throw JavaException("java.lang.IllegalStateException", "no Java bridge is installed");
  return *s.current;
}

bool JavaBridge::HasCurrent() {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  return s.current != nullptr;
}

void JavaBridge::SetCurrent(std::shared_ptr<IJavaBridge> bridge) {
  State& s = GetState();
  // Outlives the locked block, so a replaced bridge's destructor can use this class without
  // deadlocking.
  std::shared_ptr<IJavaBridge> old;
  bool registerTeardown = false;
  {
    std::lock_guard lock(s.mutex);
    old = std::move(s.current);
    s.current = std::move(bridge);
    if (s.current && !s.teardownRegistered) {
      s.teardownRegistered = true;
      registerTeardown = true;
    }
  }
  if (registerTeardown) {
    Lifetime::OnTeardown([] {
      State& st = GetState();
      // Declared before the lock and therefore destroyed after it, again with the mutex free.
      std::shared_ptr<IJavaBridge> gone;
      std::lock_guard lock(st.mutex);
      gone = std::move(st.current);
      st.teardownRegistered = false;
    });
  }
}

}  // namespace engine::java
