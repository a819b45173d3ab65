#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/ui/Text.hpp"

namespace Scenes {

// Lays the credits text out as a titled, centred list: its first line ("Credits:") becomes the
// title, and each further line, "what - who from where", a name over its author. The settings
// panel keeps writing the whole text into `source`, whose own label stays hidden; the list is
// rebuilt whenever that text changes.
class CreditsLayout : public engine::Component {
 public:
  // Set in the scene.
  engine::Text* source = nullptr;
  engine::Text* title = nullptr;
  // Name and author labels, one pair a line after the title; spare pairs stay hidden.
  std::vector<std::pair<engine::Text*, engine::Text*>> entries;

  void Update() override;

  // The title and (name, author) entries of a credits text.
  struct Parsed {
    std::string title;
    std::vector<std::pair<std::string, std::string>> entries;
  };
  static Parsed Parse(const std::string& text);

 private:
  std::string _shown;
  bool _laidOut = false;
};

}  // namespace Scenes
