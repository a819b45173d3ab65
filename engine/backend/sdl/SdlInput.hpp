#pragma once
#include <SDL.h>

#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/core/Input.hpp"

namespace engine {

class InputField;

// Turns SDL input events into the engine's: touches with pixel positions (the mouse arrives
// as a touch too, through SDL_HINT_MOUSE_TOUCH_EVENTS, so mouse events themselves are ignored
// and a click counts once), the back key and the game's keys, and typing into the focused
// input field. SdlInputWeb.cpp and SdlInputNative.cpp hold what differs in the browser.
class SdlInput {
 public:
  // Size of the drawable in pixels; touch positions come normalised.
  void SetPixelSize(int width, int height);
  // True when the event was input and has been handled.
  bool Handle(const SDL_Event& event);
  // Forgets every finger (the app went to the background; the engine cancels the touches).
  void ForgetFingers();
  // Starts or stops SDL text input (and the on-screen keyboard) to follow the focused field.
  void SyncTextInput(SDL_Window* window);

  // Typing from outside SDL's own keyboard events (the web page's text element, which brings
  // up a phone's on-screen keyboard), queued as SDL events so that it reaches the focused
  // field in the next frame, in order with the other input: text in as few text events as
  // fit (each holds a few bytes, split between characters), and a key as a key press.
  static void PushText(std::string_view utf8);
  static void PushKey(SDL_Keycode key);

  static std::optional<KeyCode> GameKey(SDL_Keycode key);
  size_t FingersDown() const { return _fingers.size(); }

 private:
  void HandleKey(const SDL_KeyboardEvent& key);
  // The browser page's text element follows the focused field (or none), so that a phone's
  // on-screen keyboard comes up (SdlInputWeb.cpp); the desktop has SDL's text input only.
  static void FollowOnPage(const InputField* field);
  Vector2 ToPixels(float x, float y) const;

  std::map<std::pair<SDL_TouchID, SDL_FingerID>, long long> _fingers;
  long long _nextFinger = 1;
  int _width = 1;
  int _height = 1;
  const InputField* _textField = nullptr;  // the field text input was started for
};

}  // namespace engine
