#pragma once
#include <functional>
#include <limits>

namespace engine {

// When the next frame has work to do, so that a loop with nothing moving on screen can sleep
// until then (or until input) instead of stepping 60 times a second. What changes with time
// says so each frame: requests last for the frame step they are made in (and the drawing after
// it) and are cleared as the next step begins. Engine::SecondsUntilDue adds what the engine
// itself knows (delayed calls, routines, queued calls, a scene load).
class FrameSchedule {
 public:
  static constexpr double kNever = std::numeric_limits<double>::infinity();

  // Something moves from frame to frame (an animation playing, a bot at the controls): the
  // next frame is due at once.
  static void RequestFrame();
  // Something changes `seconds` of game time from now (a caret's blink, a wait running out).
  static void RequestIn(double seconds);
  // The earliest request of this frame, in seconds from now: 0 for at once, kNever for none.
  static double Requested();
  // Called as a frame step begins.
  static void BeginFrame();

  // From any thread: work was queued for the main thread (a worker's answer), so a loop asleep
  // must wake now. Calls the waker set by the loop, if any.
  static void Wake();
  // The loop's way to be woken (from any thread); an empty function sets none.
  static void SetWaker(std::function<void()> waker);
  // Clears the requests and the waker (the engine's shut down).
  static void Reset();
};

}  // namespace engine
