// The game's side of the web page (web build only): the state dump the page and its tests read,
// and the typing that comes from the page's text element (web/keyboard.js).
#include <emscripten/emscripten.h>

#include <string>

#include "engine/backend/sdl/SdlInput.hpp"
#include "engine/script/StateDump.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/InputField.hpp"

extern "C" {

// The live state as JSON text (engine/script/README.md describes it); valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* zobrin_state_dump() {
  static std::string text;
  text = engine::StateDump::Text();
  return text.c_str();
}

// 1 when a tap at this point of the canvas (in its pixels) lands on an input field. The page asks
// while the tap is still the player's gesture: only then does a phone's browser bring up the
// on-screen keyboard for the text element; the game focuses the field in its next frame.
EMSCRIPTEN_KEEPALIVE int zobrin_web_input_field_at(double x, double y) {
  auto* field = dynamic_cast<engine::InputField*>(engine::EventSystem::HitTest(static_cast<float>(x), static_cast<float>(y)));
  return field && field->IsActiveAndEnabled() ? 1 : 0;
}

// Text typed into the page's text element, UTF-8.
EMSCRIPTEN_KEEPALIVE void zobrin_web_type(const char* utf8) {
  if (utf8) engine::SdlInput::PushText(utf8);
}

// The keys the text element does not turn into text: 1 backspace, 2 enter, 3 escape.
EMSCRIPTEN_KEEPALIVE void zobrin_web_key(int key) {
  switch (key) {
    case 1: engine::SdlInput::PushKey(SDLK_BACKSPACE); break;
    case 2: engine::SdlInput::PushKey(SDLK_RETURN); break;
    case 3: engine::SdlInput::PushKey(SDLK_ESCAPE); break;
    default: break;
  }
}

}  // extern "C"
