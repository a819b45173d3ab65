/*
 * Routes SDL's events to the engine: touches and game keys go to Input, while typing goes to the
 * focused InputField. Each SDL finger gets an engine id when it goes down, and the map holds that
 * id until the finger lifts or ForgetFingers runs. PushText and PushKey take the other direction,
 * queuing SDL events that come back through Handle. SyncTextInput compares the focused field with
 * the one last served and switches SDL's text input to match.
 */
#include "engine/backend/sdl/SdlInput.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Application.hpp"
#include "engine/ui/InputField.hpp"

namespace engine {

void SdlInput::SetPixelSize(int width, int height) {
  // At least 1, so that the scale in SyncTextInput never divides by zero.
  _width = width > 0 ? width : 1;
  _height = height > 0 ? height : 1;
}

Vector2 SdlInput::ToPixels(float x, float y) const {
  // On a 540 by 960 drawable, (0.5, 0.25) becomes (270, 240).
  return {x * static_cast<float>(_width), y * static_cast<float>(_height)};
}

std::optional<KeyCode> SdlInput::GameKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_a: return KeyCode::A;
    case SDLK_d: return KeyCode::D;
    case SDLK_SPACE: return KeyCode::Space;
    default: return std::nullopt;
  }
}

bool SdlInput::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_FINGERDOWN: {
      auto key = std::make_pair(event.tfinger.touchId, event.tfinger.fingerId);
      // A second down for a finger already held is swallowed, so its id stays the same.
      if (_fingers.count(key)) return true;
      long long id = _nextFinger++;
      _fingers[key] = id;
      Input::PushFingerDown(id, ToPixels(event.tfinger.x, event.tfinger.y));
      return true;
    }
    case SDL_FINGERMOTION: {
      auto it = _fingers.find({event.tfinger.touchId, event.tfinger.fingerId});
      // A finger that is not in the map, such as one dropped by ForgetFingers while still held,
      // moves and lifts without reaching the engine.
      if (it != _fingers.end()) Input::PushFingerMove(it->second, ToPixels(event.tfinger.x, event.tfinger.y));
      return true;
    }
    case SDL_FINGERUP: {
      auto it = _fingers.find({event.tfinger.touchId, event.tfinger.fingerId});
      if (it != _fingers.end()) {
        Input::PushFingerUp(it->second, ToPixels(event.tfinger.x, event.tfinger.y));
        _fingers.erase(it);
      }
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
      return true;  // the same presses arrive as touches
    case SDL_KEYDOWN:
      HandleKey(event.key);
      return true;
    case SDL_KEYUP:
      return true;
    case SDL_TEXTINPUT:
      if (InputField* field = InputField::Focused()) field->InsertText(event.text.text);
      return true;
    case SDL_TEXTEDITING:
      return true;
    default:
      return false;
  }
}

void SdlInput::HandleKey(const SDL_KeyboardEvent& key) {
  SDL_Keycode code = key.keysym.sym;
  if (InputField* field = InputField::Focused()) {
    // Keys go to the field while it has the focus; the back key first closes the keyboard.
    switch (code) {
      case SDLK_BACKSPACE: field->Backspace(); break;
      case SDLK_RETURN:
      case SDLK_KP_ENTER: field->Enter(); break;
      case SDLK_ESCAPE:
      case SDLK_AC_BACK:
        // Holding the key down cancels once, not at each repeat.
        if (!key.repeat) field->Cancel();
        break;
      case SDLK_v:
        if (key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) field->InsertText(Application::GetClipboardText());
        break;
      default: break;
    }
    return;
  }
  // Game keys count once per press, however long they are held; a focused field above does take
  // repeated Backspace.
  if (key.repeat) return;
  if (auto game = GameKey(code)) Input::PushKeyDown(*game);
}

// _nextFinger runs on, so a touch after this never gets an id used before.
void SdlInput::ForgetFingers() { _fingers.clear(); }

void SdlInput::PushText(std::string_view utf8) {
  // One byte of the event's text array is kept for the closing zero.
  constexpr size_t room = sizeof(SDL_TextInputEvent::text) - 1;
  while (!utf8.empty()) {
    size_t n = std::min(room, utf8.size());
    // Back to a character's first byte, unless one character is longer than the room.
    if (n < utf8.size()) {
      // With room for 31 bytes and text made of three-byte characters, byte 31 is inside the
      // eleventh character, so the cut moves back to 30 and ten whole characters go out.
      size_t cut = n;
      while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
      if (cut > 0) n = cut;
    }
    // Zeroed, so the bytes copied below are always followed by a zero.
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.timestamp = SDL_GetTicks();
    std::memcpy(event.text.text, utf8.data(), n);
    SDL_PushEvent(&event);
    utf8.remove_prefix(n);
  }
}

void SdlInput::PushKey(SDL_Keycode key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.timestamp = SDL_GetTicks();
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  SDL_PushEvent(&event);
  event.type = SDL_KEYUP;
  event.key.state = SDL_RELEASED;
  SDL_PushEvent(&event);
}

void SdlInput::SyncTextInput(SDL_Window* window) {
  InputField* field = InputField::Focused();
  bool want = field != nullptr;
  // SDL's own state is checked too, so text input that was stopped or started elsewhere is put
  // right even when the focus has not changed.
  if (field == _textField && want == (SDL_IsTextInputActive() == SDL_TRUE)) return;
  _textField = field;
  if (want) {
    // The rectangle tells an input method (and the on-screen keyboard) where the text goes.
    Rect r = field->ScreenRect();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    // The field's rectangle is in drawn pixels but SDL wants window units: a window 540 wide drawn
    // at 1080 gives 0.5, so x 200 becomes 100.
    float sx = _width > 0 ? static_cast<float>(ww) / static_cast<float>(_width) : 1.0f;
    float sy = _height > 0 ? static_cast<float>(wh) / static_cast<float>(_height) : 1.0f;
    SDL_Rect rect{static_cast<int>(r.x * sx), static_cast<int>(r.y * sy), static_cast<int>(std::ceil(r.width * sx)),
                  static_cast<int>(std::ceil(r.height * sy))};
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
  FollowOnPage(field);
}

}  // namespace engine
