#pragma once

namespace engine {

// One frame of the engine, without drawing (the backend draws after Step):
//  1. posted messages are delivered, input turns into this frame's touches and keys;
//  2. components created since the last frame get Start, in creation order;
//  3. presses go to UI widgets and colliders;
//  4. every active component's Update, in creation order;
//  5. delayed calls and waiting routines that are due;
//  6. calls posted to the main thread (kit callbacks);
//  7. destroyed objects go away, then a requested scene load happens.
class Engine {
 public:
  static void Step(float rawDeltaSeconds);
  // After a step (and its drawing): game seconds until the next frame has work to do, for a
  // loop that may sleep meanwhile. 0 when the next frame is due at once: something asked for
  // frames (FrameSchedule), the step changed the objects (a component to start, a panel
  // shown), a finger is down, calls or messages are queued, a scene load waits. Else the
  // earliest delayed call, routine or FrameSchedule request; FrameSchedule::kNever for none.
  static double SecondsUntilDue();
  // While paused (the app is in the background) game time stands.
  static void SetPaused(bool paused);
  static bool IsPaused();
  // Tears down every object (survivors too), the scheduler, queued messages and calls, input,
  // time, and every registered process-wide singleton: the app can start again against the
  // same data folder.
  static void Shutdown();
};

}  // namespace engine
