/*
 * Turns raw finger and key events into the touches and key presses of one frame. The Push
 * functions only queue under the mutex; BeginFrame takes the queues, advances each touch's phase
 * and rebuilds the list of touches the UI has not captured, so it must run before the frame's
 * readers. The lock guards the raw queues alone: the readers, CaptureTouch and BeginFrame work on
 * the per-frame lists without it and belong on one thread.
 */
#include "engine/core/Input.hpp"

#include <algorithm>
#include <mutex>
#include <set>

namespace engine {
namespace {

enum class RawKind { Down, Move, Up, Cancel };
struct RawEvent {
  RawKind kind;
  long long fingerId;
  Vector2 position;
};

struct InputState {
  std::mutex mutex;  // raw events may come from another thread (tests, the Android side)
  std::vector<RawEvent> raw;
  std::vector<KeyCode> rawKeys;

  std::vector<Touch> touches;      // this frame's touches, all
  std::vector<Touch> fieldTouches;  // this frame's touches not captured by the UI
  std::vector<KeyCode> keysDown;
  // Finger ids the UI took; BeginFrame drops an id together with its finished touch, so a later
  // touch that reuses the id starts uncaptured.
  std::set<long long> captured;
  // A set: a holder that holds twice still lets go with one release.
  std::set<const void*> keyHolders;
};

InputState& S() {
  static InputState s;
  return s;
}

Touch* FindTouch(std::vector<Touch>& touches, long long id) {
  for (auto& t : touches)
    if (t.fingerId == id) return &t;
  return nullptr;
}

}  // namespace

int Input::TouchCount() { return static_cast<int>(S().fieldTouches.size()); }

Touch Input::GetTouch(int index) {
  auto& t = S().fieldTouches;
  // An index out of range gives a default Touch, whose phase reads Began, so callers must check
  // TouchCount first.
  if (index < 0 || index >= static_cast<int>(t.size())) return {};
  return t[static_cast<size_t>(index)];
}

bool Input::GetKeyDown(KeyCode key) { return S().keyHolders.empty() && GetKeyDownUnheld(key); }

bool Input::GetKeyDownUnheld(KeyCode key) {
  auto& k = S().keysDown;
  return std::find(k.begin(), k.end(), key) != k.end();
}

void Input::HoldKeys(const void* holder) { S().keyHolders.insert(holder); }
bool Input::KeysHeld() { return !S().keyHolders.empty(); }
void Input::ReleaseKeys(const void* holder) { S().keyHolders.erase(holder); }

const std::vector<Touch>& Input::AllTouches() { return S().touches; }

void Input::CaptureTouch(long long fingerId) {
  InputState& s = S();
  s.captured.insert(fingerId);
  // Hides the touch from readers later in this frame; the captured id keeps it out when BeginFrame
  // rebuilds the list.
  std::erase_if(s.fieldTouches, [&](const Touch& t) { return t.fingerId == fingerId; });
}

bool Input::IsCaptured(long long fingerId) { return S().captured.count(fingerId) > 0; }

void Input::PushFingerDown(long long fingerId, Vector2 position) {
  std::lock_guard lock(S().mutex);
  S().raw.push_back({RawKind::Down, fingerId, position});
}
void Input::PushFingerMove(long long fingerId, Vector2 position) {
  std::lock_guard lock(S().mutex);
  S().raw.push_back({RawKind::Move, fingerId, position});
}
void Input::PushFingerUp(long long fingerId, Vector2 position) {
  std::lock_guard lock(S().mutex);
  S().raw.push_back({RawKind::Up, fingerId, position});
}
void Input::PushFingerCancel(long long fingerId) {
  std::lock_guard lock(S().mutex);
  S().raw.push_back({RawKind::Cancel, fingerId, {}});
}
void Input::PushKeyDown(KeyCode key) {
  std::lock_guard lock(S().mutex);
  S().rawKeys.push_back(key);
}

void Input::CancelAll() {
  InputState& s = S();
  std::lock_guard lock(s.mutex);
  // Only queues the cancels: the phases change at the next BeginFrame.
  for (const auto& t : s.touches) {
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
      s.raw.push_back({RawKind::Cancel, t.fingerId, {}});
  }
}

void Input::BeginFrame() {
  InputState& s = S();
  std::vector<RawEvent> raw;
  {
    std::lock_guard lock(s.mutex);
    raw.swap(s.raw);
    // The new presses come in and last frame's go out to rawKeys, where the clear drops them, so a
    // press lasts one frame.
    s.keysDown.swap(s.rawKeys);
    s.rawKeys.clear();
  }

  // Touches that ended last frame are gone; the rest are stationary until an event says otherwise.
  std::erase_if(s.touches, [&](const Touch& t) {
    bool gone = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    if (gone) s.captured.erase(t.fingerId);
    return gone;
  });
  for (auto& t : s.touches) t.phase = TouchPhase::Stationary;

  // Down, Move and Up of one finger arriving together: this frame shows Began and defers the other
  // two; the next frame applies both in order and shows Ended at the Up position.
  std::vector<RawEvent> deferred;
  std::set<long long> beganNow;
  for (const RawEvent& e : raw) {
    // Looked up anew for each event, since a push_back below may move the vector's elements.
    Touch* t = FindTouch(s.touches, e.fingerId);
    // A finger that went down this frame shows "began" for one whole frame; its later events
    // wait for the next frame so a quick tap is never lost.
    if (t && beganNow.count(e.fingerId) && e.kind != RawKind::Down) {
      deferred.push_back(e);
      continue;
    }
    switch (e.kind) {
      case RawKind::Down:
        if (!t) {
          s.touches.push_back({e.fingerId, TouchPhase::Began, e.position});
          beganNow.insert(e.fingerId);
        }
        break;
      case RawKind::Move:
        if (t) {
          t->phase = TouchPhase::Moved;
          t->position = e.position;
        }
        break;
      case RawKind::Up:
        if (t) {
          t->phase = TouchPhase::Ended;
          t->position = e.position;
        }
        break;
      case RawKind::Cancel:
        // The position stays where it was, as a cancel event carries none.
        if (t) t->phase = TouchPhase::Canceled;
        break;
    }
  }
  if (!deferred.empty()) {
    std::lock_guard lock(s.mutex);
    // Put in front: anything queued since the swap is newer and must be applied after these.
    s.raw.insert(s.raw.begin(), deferred.begin(), deferred.end());
  }

  s.fieldTouches.clear();
  for (const auto& t : s.touches)
    if (!s.captured.count(t.fingerId)) s.fieldTouches.push_back(t);
}

void Input::Reset() {
  InputState& s = S();
  std::lock_guard lock(s.mutex);
  s.raw.clear();
  s.rawKeys.clear();
  s.touches.clear();
  s.fieldTouches.clear();
  s.keysDown.clear();
  s.captured.clear();
  s.keyHolders.clear();
}

}  // namespace engine
