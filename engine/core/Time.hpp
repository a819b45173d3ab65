#pragma once

namespace engine {

// Frame time as the game sees it. A long stall is clamped so that it cannot end a game in one
// frame, and time stands while the app is paused or in the background.
class Time {
 public:
  static constexpr float MaxDeltaTime = 1.0f / 3.0f;

  static float DeltaTime();
  // Game seconds since start (sum of clamped frame times).
  static double GameTime();
  // Frames stepped since start.
  static long long FrameCount();

  // Called by the frame step.
  static void BeginFrame(float rawDeltaSeconds, bool paused);
  static void Reset();
};

}  // namespace engine
