#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Sprite.hpp"
#include "engine/ui/Widget.hpp"

namespace engine {

class Text;

// A list of text options with one selected; its caption shows the selected option's text.
// A tap opens the list below the widget, a tap on an option selects it and closes the list.
class Dropdown : public Widget {
 public:
  Text* captionText = nullptr;
  // The look of each option of the open list (usually the closed field's own art, so the list
  // matches it); without one, plain boxes.
  SpriteRef optionSprite;
  std::function<void(int)> onValueChanged;

  const std::vector<std::string>& Options() const { return _options; }
  void ClearOptions();
  void AddOptions(const std::vector<std::string>& options);
  int Value() const { return _value; }
  // Selects an option (clamped to the list); refreshes the caption.
  void SetValue(int index);
  // The selected option's text, empty when there are no options.
  std::string SelectedText() const;

  bool IsExpanded() const { return _expanded; }
  void SetExpanded(bool expanded) { _expanded = expanded; }
  // Screen rectangle of option `index` while the list is open.
  Rect OptionScreenRect(int index) const;

  void Start() override;

 private:
  void Refresh();
  std::vector<std::string> _options;
  int _value = 0;
  bool _expanded = false;
};

}  // namespace engine
