#include "engine/Engine.hpp"

#include <algorithm>

#include "engine/core/DurableWrites.hpp"
#include "engine/core/FrameSchedule.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Lifetime.hpp"
#include "engine/core/MainThread.hpp"
#include "engine/core/Messages.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Scheduler.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/EventSystem.hpp"

namespace engine {
namespace {
bool g_paused = false;
// The objects' versions as the last step began.
unsigned long long g_stateAtStep = 0;
unsigned long long g_shapeAtStep = 0;
}  // namespace

void Engine::Step(float rawDeltaSeconds) {
  Time::BeginFrame(rawDeltaSeconds, g_paused);
  FrameSchedule::BeginFrame();
  g_stateAtStep = World::StateVersion();
  g_shapeAtStep = World::ShapeVersion();
  Messages::DeliverPosted();
  Input::BeginFrame();
  World::RunStarts();
  EventSystem::Process();
  World::RunUpdates();
  Scheduler::Tick();
  MainThread::RunPending();
  World::ProcessDestroys();
  SceneManager::ApplyPendingLoad();
}

double Engine::SecondsUntilDue() {
  if (World::StateVersion() != g_stateAtStep || World::ShapeVersion() != g_shapeAtStep) return 0;
  if (Input::TouchCount() > 0 || MainThread::HasPending() || Messages::HasPosted() || SceneManager::IsLoadPending())
    return 0;
  return std::min(FrameSchedule::Requested(), Scheduler::SecondsUntilDue());
}

void Engine::SetPaused(bool paused) { g_paused = paused; }
bool Engine::IsPaused() { return g_paused; }

void Engine::Shutdown() {
  // Files the game was shown keeping (a replay, a capture) are written before anything goes.
  DurableWrites::Stop();
  Scheduler::Clear();
  World::UnloadScene(true);
  EventSystem::Reset();
  SceneManager::Reset();
  // Services go after the scene objects that use them; their worker threads stop here, so
  // whatever they posted is dropped afterwards.
  Lifetime::TeardownAll();
  Messages::Clear();
  MainThread::Clear();
  Input::Reset();
  Time::Reset();
  FrameSchedule::Reset();
  g_paused = false;
}

}  // namespace engine
