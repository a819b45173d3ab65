#include "engine/backend/sdl/TextLayout.hpp"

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

}  // namespace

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
