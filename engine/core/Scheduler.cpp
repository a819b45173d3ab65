/*
 * Keeps two lists, delayed calls and suspended coroutines, and runs whatever is due when Tick is
 * called, calls before routines. Each entry pairs a raw component pointer with a weak pointer to
 * its object, and the weak one is tested before the component is called. Cancelling and stopping
 * only mark entries; Tick erases them later.
 */
#include "engine/core/Scheduler.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/FrameSchedule.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"

namespace engine {
namespace {

// Game time is a sum of float frame times; allow for its rounding when comparing to a due time.
constexpr double kEpsilon = 1e-6;

struct InvokeEntry {
  std::weak_ptr<GameObject> object;
  Component* owner;
  std::string method;
  double due;
  bool cancelled = false;
};

struct RoutineEntry {
  std::weak_ptr<GameObject> object;
  Component* owner;
  Routine::Handle handle;
};

std::vector<InvokeEntry>& Invokes() {
  static std::vector<InvokeEntry> v;
  return v;
}
std::vector<RoutineEntry>& Routines() {
  static std::vector<RoutineEntry> v;
  return v;
}

}  // namespace

void Scheduler::AddInvoke(Component* owner, const std::string& method, float delaySeconds) {
  Invokes().push_back({owner->GetGameObject().Weak(), owner, method, Time::GameTime() + delaySeconds});
}

// Takes over the handle: from here on Tick, StopRoutines or Clear destroys the coroutine frame.
void Scheduler::AddRoutine(Component* owner, Routine::Handle handle) {
  Routines().push_back({owner->GetGameObject().Weak(), owner, handle});
}

void Scheduler::CancelInvokes(Component* owner) {
  for (auto& e : Invokes())
    if (e.owner == owner) e.cancelled = true;
}

void Scheduler::StopRoutines(Component* owner) {
  for (auto& e : Routines()) {
    if (e.owner == owner && e.handle) {
      e.handle.destroy();
      // Emptied rather than erased, because a routine may stop others while Tick is walking this
      // list by index.
      e.handle = {};
    }
  }
}

void Scheduler::Tick() {
  const double now = Time::GameTime();
  const long long frame = Time::FrameCount();

  // Delayed calls: entries added while calling wait for a later tick.
  {
    std::vector<InvokeEntry> due;
    auto& all = Invokes();
    for (auto it = all.begin(); it != all.end();) {
      if (it->cancelled || it->object.expired()) {
        it = all.erase(it);
      } else if (it->due <= now + kEpsilon) {
        // Moved out before any call runs, since a called method may add invokes and reallocate the
        // shared list.
        due.push_back(std::move(*it));
        it = all.erase(it);
      } else {
        ++it;
      }
    }
    // Earliest due time first, whatever the order of adding: 1.1 runs before 1.2 when one tick
    // covers both. Equal times keep the order in which they were added.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.due < b.due; });
    for (auto& e : due) {
      // An earlier call in this loop may have released the object.
      if (e.object.expired()) continue;
      e.owner->CallMethod(e.method);
    }
  }

  // Routines: resumed at most once per tick, never in the frame in which they suspended.
  auto& routines = Routines();
  // Fixed before the loop, so routines started by a resumed one wait for the next tick.
  size_t count = routines.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineEntry& e = routines[i];
    if (!e.handle) continue;
    if (e.object.expired()) {
      e.handle.destroy();
      e.handle = {};
      continue;
    }
    auto& p = e.handle.promise();
    // An endOfFrame routine skips both tests. A timed one needs a later frame as well as its time,
    // so even a zero wait lasts until another frame.
    bool ready = p.endOfFrame || (p.suspendedFrame < frame && p.resumeAt <= now + kEpsilon);
    if (!ready) continue;
    Routine::Handle h = e.handle;
    h.resume();  // may start new routines: `routines` can grow, so index again afterwards
    if (h.done()) {
      h.destroy();
      routines[i].handle = {};
    }
  }
  // Erased only after the loop, which keeps the indices above valid.
  std::erase_if(routines, [](const RoutineEntry& e) { return !e.handle; });
}

void Scheduler::Clear() {
  Invokes().clear();
  for (auto& e : Routines())
    if (e.handle) e.handle.destroy();
  Routines().clear();
}

double Scheduler::SecondsUntilDue() {
  const double now = Time::GameTime();
  double due = FrameSchedule::kNever;
  for (const auto& e : Invokes())
    if (!e.cancelled && !e.object.expired()) due = std::min(due, e.due - now);
  for (const auto& e : Routines()) {
    if (!e.handle || e.object.expired()) continue;
    const auto& p = e.handle.promise();
    due = std::min(due, p.endOfFrame ? 0.0 : p.resumeAt - now);
  }
  // Overdue entries give negative differences, clamped here: due at 4.5 with the clock at 5 gives
  // 0, not -0.5.
  return std::max(0.0, due);
}

// Includes cancelled and stopped entries that Tick has not erased yet.
int Scheduler::PendingCount() { return static_cast<int>(Invokes().size() + Routines().size()); }

}  // namespace engine
