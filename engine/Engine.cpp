#include "engine/Engine.hpp"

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
}

void Engine::Step(float rawDeltaSeconds) {
  Time::BeginFrame(rawDeltaSeconds, g_paused);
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

void Engine::SetPaused(bool paused) { g_paused = paused; }
bool Engine::IsPaused() { return g_paused; }

void Engine::Shutdown() {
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
  g_paused = false;
}

}  // namespace engine
