/*
 * Splits the credits text into a title and name/author pairs, and refills the labels when the
 * source text differs from the one last shown.
 */
#include "src/scenes/CreditsLayout.hpp"

#include <sstream>

#include "engine/core/GameObject.hpp"

namespace Scenes {

CreditsLayout::Parsed CreditsLayout::Parse(const std::string& text) {
  Parsed parsed;
  std::istringstream in(text);
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    if (first) {
      first = false;
      if (!line.empty() && line.back() == ':') line.pop_back();
      parsed.title = line;
      continue;
    }
    if (line.empty()) continue;
    static const std::string dash = " - ";
    // Splits at the first dash, so "A - B - C" gives "A" and "B - C"; a line without one fills
    // just the author.
    const std::size_t at = line.find(dash);
    if (at == std::string::npos) parsed.entries.push_back({"", line});
    else parsed.entries.push_back({line.substr(0, at), line.substr(at + dash.size())});
  }
  return parsed;
}

void CreditsLayout::Update() {
  // _shown starts empty, so without _laidOut an empty source would skip the first pass and leave
  // spare labels unhidden.
  if (_laidOut && source->text == _shown) return;
  _laidOut = true;
  _shown = source->text;
  const Parsed parsed = Parse(_shown);
  title->text = parsed.title;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const bool used = i < parsed.entries.size();
    entries[i].first->GetGameObject().SetActive(used);
    entries[i].second->GetGameObject().SetActive(used);
    if (!used) continue;
    entries[i].first->text = parsed.entries[i].first;
    entries[i].second->text = parsed.entries[i].second;
  }
}

}  // namespace Scenes
