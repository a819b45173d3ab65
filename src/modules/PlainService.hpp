#pragma once
#include <atomic>
#include <mutex>

#include "engine/core/Lifetime.hpp"

namespace Modules {

// The single-instance rule of plain services: the first call constructs the service inside
// the class's creation lock; later calls return it without locking. A constructor that throws
// leaves the instance empty and the lock released (the guard unlocks during unwinding) before
// the failure reaches the caller. Each instance is torn down with the app (test restarts).
template <class T, class Factory>
T* CreateSingleInstance(std::atomic<T*>& instance, std::mutex& lockObject, Factory make) {
  if (T* existing = instance.load(std::memory_order_acquire)) return existing;
  std::lock_guard guard(lockObject);
  if (T* existing = instance.load(std::memory_order_relaxed)) return existing;
  T* created = make();
  instance.store(created, std::memory_order_release);
  engine::Lifetime::OnTeardown([&instance] { delete instance.exchange(nullptr); });
  return created;
}

}  // namespace Modules
