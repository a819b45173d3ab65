#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct TextLine {
  std::string text;
  int width = 0;  // pixels, as measured
};

// Breaks UTF-8 text into lines: always at line feeds and, when maxWidth > 0, between words so
// that no line is wider than maxWidth. A word wider than a whole line is broken between
// characters. Spaces where a line was broken are dropped.
class TextLayout {
 public:
  using Measure = std::function<int(const std::string&)>;
  static std::vector<TextLine> Break(const std::string& text, int maxWidth, const Measure& measure);
};

}  // namespace engine
