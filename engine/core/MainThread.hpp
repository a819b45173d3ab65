#pragma once
#include <functional>

namespace engine {

// Work handed to the main thread from any thread (kit callbacks). Posted calls run in the
// frame step after routines and before destroyed objects go away, in posting order.
class MainThread {
 public:
  static void Post(std::function<void()> call);
  // Runs everything posted so far; called by the frame step (and by tests).
  static void RunPending();
  // True when calls wait to be run.
  static bool HasPending();
  static void Clear();
};

}  // namespace engine
