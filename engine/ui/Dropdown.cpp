/*
 * Keeps the caption in step with the options and the selected index: changes to either end in
 * Refresh, and only SetValue reports through onValueChanged.
 */
#include "engine/ui/Dropdown.hpp"

#include <algorithm>

#include "engine/ui/Text.hpp"

namespace engine {

void Dropdown::ClearOptions() {
  _options.clear();
  _value = 0;
  Refresh();
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
  _options.insert(_options.end(), options.begin(), options.end());
  Refresh();
}

void Dropdown::SetValue(int index) {
  // With three options, 7 becomes 2 and -1 becomes 0.
  int clamped = _options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(_options.size()) - 1);
  bool changed = clamped != _value;
  _value = clamped;
  Refresh();
  // Called last, so the callback sees the new value and caption.
  if (changed && onValueChanged) onValueChanged(_value);
}

std::string Dropdown::SelectedText() const {
  if (_options.empty()) return "";
  return _options[static_cast<size_t>(std::clamp(_value, 0, static_cast<int>(_options.size()) - 1))];
}

Rect Dropdown::OptionScreenRect(int index) const {
  Rect r = ScreenRect();
  // Option 0 sits directly below the widget: with y 100 and height 40, option 1 starts at 180.
  return {r.x, r.y + r.height * static_cast<float>(index + 1), r.width, r.height};
}

void Dropdown::Start() { Refresh(); }

void Dropdown::Refresh() {
  if (captionText) captionText->text = SelectedText();
}

}  // namespace engine
