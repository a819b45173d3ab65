/*
 * Turns raw frame lengths into clamped game time, which the getters return until the next
 * BeginFrame.
 */
#include "engine/core/Time.hpp"

#include <algorithm>

namespace engine {
namespace {
float g_delta = 0;
double g_time = 0;
long long g_frames = 0;
}  // namespace

float Time::DeltaTime() { return g_delta; }
double Time::GameTime() { return g_time; }
long long Time::FrameCount() { return g_frames; }

void Time::BeginFrame(float rawDeltaSeconds, bool paused) {
  // A 2 s stall yields 1/3 s; a paused frame yields 0 but is still counted.
  g_delta = paused ? 0.0f : std::clamp(rawDeltaSeconds, 0.0f, MaxDeltaTime);
  g_time += g_delta;
  ++g_frames;
}

void Time::Reset() {
  g_delta = 0;
  g_time = 0;
  g_frames = 0;
}

}  // namespace engine
