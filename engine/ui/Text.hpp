#pragma once
#include <string>

#include "engine/ui/Widget.hpp"

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

// A UTF-8 label inside its widget rectangle; wraps at the rectangle's width when wrap is on,
// and always breaks at line feeds. fontSize is in design pixels.
class Text : public Widget {
 public:
  std::string text;
  float fontSize = 48;
  Color color = Color::White();
  TextAlign align = TextAlign::Center;
  TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
  bool wrap = true;
  bool bold = false;
};

}  // namespace engine
