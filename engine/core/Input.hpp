#pragma once
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  long long fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vector2 position;  // screen pixels, origin at the top-left corner
};

// Key codes the game uses. The back key (Android's back button, the desktop's Escape) is Escape.
enum class KeyCode { Escape = 27, Space = 32, A = 'a', D = 'd', LeftArrow = 1001, RightArrow = 1002 };

// Touches and keys of the current frame. Backends push raw events at any time during a frame;
// BeginFrame turns them into this frame's touches with their phases.
class Input {
 public:
  // Touches of the play field: a touch that began over an interactive UI widget is not here.
  static int TouchCount();
  static Touch GetTouch(int index);
  // False while an overlay holds the keys (see HoldKeys).
  static bool GetKeyDown(KeyCode key);
  // This frame's key presses whoever holds them: for the overlay that holds them.
  static bool GetKeyDownUnheld(KeyCode key);
  // An overlay over the game (an advertisement, the share chooser) takes all input while it is
  // shown: the game sees no key presses until every holder has let go.
  static void HoldKeys(const void* holder);
  // Some overlay covers the game now.
  static bool KeysHeld();
  static void ReleaseKeys(const void* holder);

  // Every touch of this frame, also those captured by the UI.
  static const std::vector<Touch>& AllTouches();
  // Hides a touch from the play field for the rest of its life (the UI took it).
  static void CaptureTouch(long long fingerId);
  static bool IsCaptured(long long fingerId);

  // Raw events from a backend or a test.
  static void PushFingerDown(long long fingerId, Vector2 position);
  static void PushFingerMove(long long fingerId, Vector2 position);
  static void PushFingerUp(long long fingerId, Vector2 position);
  static void PushFingerCancel(long long fingerId);
  static void PushKeyDown(KeyCode key);
  // Cancels every touch still down (the app went to the background).
  static void CancelAll();

  static void BeginFrame();
  static void Reset();
};

}  // namespace engine
