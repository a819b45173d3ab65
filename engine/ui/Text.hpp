#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/Widget.hpp"

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

// A UTF-8 label inside its widget rectangle; wraps between words at the rectangle's width when
// wrap is on, and always breaks at line feeds. fontSize is in design pixels.
//
// With bestFit (the default) a text too big for its rectangle is drawn smaller, down to
// minFontSize, so that it fits with every word whole: a translation longer than the design's
// text stays inside its button instead of being cut mid-word.
class Text : public Widget {
 public:
  // What the renderer last drew: the size it chose and the lines, for dumps and tests.
  struct Drawn {
    float fontSize = 0;  // design pixels
    std::vector<std::string> lines;
  };

  std::string text;
  float fontSize = 48;
  Color color = Color::White();
  TextAlign align = TextAlign::Center;
  TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
  bool wrap = true;
  bool bold = false;
  bool bestFit = true;
  float minFontSize = 0;  // design pixels; 0: half of fontSize

  float MinFontSize() const { return minFontSize > 0 ? std::min(minFontSize, fontSize) : fontSize * 0.5f; }

  // Written by the renderer each time it draws the label.
  mutable Drawn drawn;
};

}  // namespace engine
