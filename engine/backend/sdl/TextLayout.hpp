#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct TextLine {
  std::string text;
  int width = 0;  // pixels, as measured
};

// The rectangle a label must fit in, in pixels, and the font sizes it may use.
struct TextBox {
  int width = 0;
  int height = 0;
  bool wrap = true;     // lines may break between words; otherwise one line per line feed
  int maxPixels = 0;    // the label's own size
  int minPixels = 0;    // the smallest size it shrinks to while its lines are too many
};

// Line spacing of a font at one size.
struct TextMetrics {
  int lineSkip = 0;    // from one baseline to the next
  int lineHeight = 0;  // one line's height
};

// Breaks UTF-8 text into lines: always at line feeds and, when maxWidth > 0, between words so
// that no line is wider than maxWidth. A word wider than a whole line is broken between
// characters (FitPixels picks sizes where that does not happen). Spaces where a line was
// broken are dropped.
class TextLayout {
 public:
  using Measure = std::function<int(const std::string&)>;
  using SizedMeasure = std::function<int(const std::string&, int pixelSize)>;
  using SizedMetrics = std::function<TextMetrics(int pixelSize)>;

  static std::vector<TextLine> Break(const std::string& text, int maxWidth, const Measure& measure);

  // The largest size, from maxPixels down to minPixels, at which the text fits the box: every
  // word whole on its line, no line wider than the box, the lines no taller than it. Below the
  // minimum only the width counts: a caption gets smaller rather than be cut inside a word or run
  // out of its box sideways, down to half the minimum. When nothing fits, the minimum.
  static int FitPixels(const std::string& text, const TextBox& box, const SizedMeasure& measure,
                       const SizedMetrics& metrics);
};

}  // namespace engine
