#include "engine/backend/sdl/TextLayout.hpp"

#include <algorithm>

namespace engine {
namespace {

size_t NextCodePoint(const std::string& s, size_t i) {
  ++i;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void BreakParagraph(const std::string& par, int maxWidth, const TextLayout::Measure& measure,
                    std::vector<TextLine>& out) {
  if (maxWidth <= 0 || measure(par) <= maxWidth) {
    out.push_back({par, measure(par)});
    return;
  }
  const size_t first = out.size();
  std::string line;
  size_t i = 0;
  auto emit = [&](std::string text) {
    text = TrimRight(std::move(text));
    int w = measure(text);
    out.push_back({std::move(text), w});
  };
  while (i < par.size()) {
    // The next token: the spaces before a word, then the word.
    size_t j = i;
    while (j < par.size() && par[j] == ' ') ++j;
    while (j < par.size() && par[j] != ' ') ++j;
    std::string candidate = line + par.substr(i, j - i);
    if (measure(TrimRight(candidate)) <= maxWidth) {
      line = std::move(candidate);
      i = j;
      continue;
    }
    if (!TrimRight(line).empty()) {
      emit(line);
      line.clear();
      while (i < par.size() && par[i] == ' ') ++i;
      continue;
    }
    // A word wider than a line: as many characters as fit, at least one.
    while (i < par.size() && par[i] == ' ') ++i;
    size_t end = NextCodePoint(par, i);
    while (end < j) {
      size_t next = NextCodePoint(par, end);
      if (measure(par.substr(i, next - i)) > maxWidth) break;
      end = next;
    }
    if (end >= j) {
      line = par.substr(i, end - i);  // the rest of the word fits: more may follow on this line
    } else {
      emit(par.substr(i, end - i));
    }
    i = end;
  }
  if (!line.empty() || out.size() == first) emit(line);
}

// Whether the text set at one size fits the box (the height only when asked).
bool FitsAt(const std::string& text, const TextBox& box, int px, bool checkHeight,
            const TextLayout::SizedMeasure& sized, const TextLayout::SizedMetrics& metrics) {
  auto measure = [&](const std::string& s) { return sized(s, px); };
  if (box.wrap) {
    // A word wider than the box would be cut inside: that size does not fit.
    size_t i = 0;
    while (i < text.size()) {
      size_t end = text.find_first_of(" \n", i);
      if (end == std::string::npos) end = text.size();
      if (end > i && measure(text.substr(i, end - i)) > box.width) return false;
      i = end + 1;
    }
  }
  std::vector<TextLine> lines = TextLayout::Break(text, box.wrap ? box.width : 0, measure);
  for (const TextLine& line : lines)
    if (line.width > box.width) return false;
  if (!checkHeight) return true;
  TextMetrics m = metrics(px);
  long long total = static_cast<long long>(lines.size() - 1) * m.lineSkip + m.lineHeight;
  return total <= box.height;
}

// The largest size in [low, high] that fits, given that `low` fits and `high` does not.
int LargestFitting(int low, int high, const std::function<bool(int)>& fits) {
  while (high - low > 1) {
    int mid = low + (high - low) / 2;
    (fits(mid) ? low : high) = mid;
  }
  return low;
}

}  // namespace

int TextLayout::FitPixels(const std::string& text, const TextBox& box, const SizedMeasure& measure,
                          const SizedMetrics& metrics) {
  const int maxPx = std::max(box.maxPixels, 1);
  const int minPx = std::clamp(box.minPixels, 1, maxPx);
  if (text.empty() || box.width <= 0 || box.height <= 0) return maxPx;
  auto fits = [&](int px) { return FitsAt(text, box, px, true, measure, metrics); };
  if (fits(maxPx)) return maxPx;
  if (fits(minPx)) return LargestFitting(minPx, maxPx, fits);
  auto fitsAcross = [&](int px) { return FitsAt(text, box, px, false, measure, metrics); };
  if (fitsAcross(minPx)) return minPx;
  const int floorPx = std::max(1, minPx / 2);
  if (floorPx >= minPx || !fitsAcross(floorPx)) return minPx;
  return LargestFitting(floorPx, minPx, fitsAcross);
}

std::vector<TextLine> TextLayout::Break(const std::string& text, int maxWidth, const Measure& measure) {
  std::vector<TextLine> lines;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string par = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!par.empty() && par.back() == '\r') par.pop_back();
    BreakParagraph(par, maxWidth, measure, lines);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace engine
