#pragma once
#include <string>

#include "engine/core/Routine.hpp"

namespace engine {

class Component;

// Delayed calls and waiting routines, run by the frame step after the updates.
class Scheduler {
 public:
  static void AddInvoke(Component* owner, const std::string& method, float delaySeconds);
  static void AddRoutine(Component* owner, Routine::Handle handle);
  static void CancelInvokes(Component* owner);
  static void StopRoutines(Component* owner);
  // Runs what is due; entries whose object was destroyed are dropped.
  static void Tick();
  static void Clear();
  static int PendingCount();
  // Game seconds from now until the next delayed call or routine is due: 0 when one is due at
  // once (a routine waiting for the end of a frame), FrameSchedule::kNever when none waits.
  static double SecondsUntilDue();
};

}  // namespace engine
