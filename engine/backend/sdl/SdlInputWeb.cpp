/*
 * Passes the focused field's text, limits and rectangle to the page's script, or zeros when no
 * field has the focus.
 */
#include <cmath>

#include "engine/backend/sdl/SdlInput.hpp"
#include "engine/ui/InputField.hpp"

// web/keyboard.js: the page's text element follows the focused field.
extern "C" void zobrin_web_text_input(int active, int multiLine, int limit, const char* text, int x, int y, int width,
                                      int height);

namespace engine {

void SdlInput::FollowOnPage(const InputField* field) {
  if (!field) {
    zobrin_web_text_input(0, 0, 0, "", 0, 0, 0, 0);
    return;
  }
  Rect r = field->ScreenRect();
  // Position is cut to whole pixels and size rounded up: x 10.6 becomes 10, width 100.2 becomes
  // 101.
  zobrin_web_text_input(1, field->multiLine ? 1 : 0, field->characterLimit, field->GetText().c_str(),
                        static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(std::ceil(r.width)),
                        static_cast<int>(std::ceil(r.height)));
}

}  // namespace engine
