#pragma once
#include <functional>

namespace engine {

// Process-wide singletons register a teardown here when they are created, so that the test
// harness can "restart the app": TeardownAll runs the hooks in reverse order of registration.
class Lifetime {
 public:
  static void OnTeardown(std::function<void()> hook);
  static void TeardownAll();
};

}  // namespace engine
