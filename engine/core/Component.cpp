/*
 * Decides whether a component may run, finds its named methods by a linear search, and hands
 * delayed calls and coroutines to the Scheduler with the component as their owner. A coroutine
 * starts here and runs to its first wait. The two await_suspend functions leave the terms of the
 * wait in the routine's promise.
 */
#include "engine/core/Component.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scheduler.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"

namespace engine {

Transform& Component::GetTransform() const { return _gameObject->GetTransform(); }

void Component::SetEnabled(bool enabled) {
  if (enabled == _enabled) return;
  _enabled = enabled;
  World::StateChanged();
}

bool Component::IsActiveAndEnabled() const {
  return _enabled && !_dead && _gameObject && !_gameObject->IsTemplate() && _gameObject->ActiveInHierarchy();
}

bool Component::HasMethod(const std::string& name) const {
  for (const auto& [n, fn] : _methods)
    if (n == name) return true;
  return false;
}

bool Component::CallMethod(const std::string& name) {
  for (const auto& [n, fn] : _methods) {
    // The first registration of a name wins; a duplicate is never reached.
    if (n == name) {
      fn(*this);
      return true;
    }
  }
  return false;
}

bool Component::Invoke(const std::string& method, float delaySeconds) {
  if (!HasMethod(method)) {
    Log::Warning("Invoke: no method '" + method + "' on '" + (_gameObject ? _gameObject->Name() : "?") + "'");
    return false;
  }
  Scheduler::AddInvoke(this, method, delaySeconds);
  return true;
}

void Component::CancelInvoke() { Scheduler::CancelInvokes(this); }

void Component::StartCoroutine(Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  h.promise().suspendedFrame = Time::FrameCount();
  h.resume();  // runs to its first wait
  // It ended without waiting, so the Scheduler never gets the handle and the frame is freed here.
  if (h.done()) {
    h.destroy();
    return;
  }
  Scheduler::AddRoutine(this, h);
}

void Component::StopAllCoroutines() { Scheduler::StopRoutines(this); }

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
  // An absolute game time: a 2 s wait begun at 10 s is stamped 12.
  h.promise().resumeAt = Time::GameTime() + seconds;
  h.promise().endOfFrame = false;
  h.promise().suspendedFrame = Time::FrameCount();
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const noexcept {
  h.promise().endOfFrame = true;
  h.promise().suspendedFrame = Time::FrameCount();
}

}  // namespace engine
