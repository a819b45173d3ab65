#pragma once
#include <chrono>
#include <thread>

namespace kits_tests {

// Waits until the condition holds, checking every few milliseconds; false when the deadline
// passed first. The deadline only guards against a hang.
template <typename Condition>
bool PollUntil(Condition condition, std::chrono::milliseconds deadline = std::chrono::seconds(15)) {
  auto end = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace kits_tests
