// The game's side of the web page (web build only): the state dump the page and its tests read,
// and the call after every frame that lets the page save the data folder.
#include <emscripten/emscripten.h>

#include <string>

#include "engine/script/StateDump.hpp"

extern "C" {

// The live state as JSON text (engine/script/README.md describes it); valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* zobrin_state_dump() {
  static std::string text;
  text = engine::StateDump::Capture().dump();
  return text.c_str();
}

}  // extern "C"
