/*
 * Keeps a mutex-guarded list of teardown hooks and runs them newest first, so a later singleton
 * goes before the earlier ones it may rely on.
 */
#include "engine/core/Lifetime.hpp"

#include <mutex>
#include <vector>

namespace engine {
namespace {
std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
std::vector<std::function<void()>>& Hooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}
}  // namespace

void Lifetime::OnTeardown(std::function<void()> hook) {
  std::lock_guard lock(Mutex());
  Hooks().push_back(std::move(hook));
}

void Lifetime::TeardownAll() {
  std::vector<std::function<void()>> hooks;
  {
    std::lock_guard lock(Mutex());
    // Hooks run without the lock, so one may register another, which then waits for the next
    // TeardownAll.
    hooks.swap(Hooks());
  }
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
}

}  // namespace engine
