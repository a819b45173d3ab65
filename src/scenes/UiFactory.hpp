#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"

namespace Scenes {

// Builds the UI pieces both scenes are made of, in one look: the art of assets/art, the
// game's colours and text sizes. Positions and sizes are in design pixels.
class UiFactory {
 public:
  struct Palette {
    static engine::Color Title() { return engine::Color::Rgba(255, 214, 74); }
    static engine::Color Light() { return engine::Color::Rgba(255, 255, 255); }
    static engine::Color Muted() { return engine::Color::Rgba(196, 202, 230); }
    static engine::Color OnButton() { return engine::Color::Rgba(74, 33, 8); }
    static engine::Color Dim() { return engine::Color::Rgba(12, 14, 30, 140); }
    static engine::Color Typed() { return engine::Color::Rgba(43, 29, 58); }
    static engine::Color Hint() { return engine::Color::Rgba(138, 134, 150); }
    static engine::Color Track() { return engine::Color::Rgba(12, 14, 30); }
    static engine::Color Progress() { return engine::Color::Rgba(255, 165, 31); }
  };

  static inline const std::string WideButtonSprite = "button";
  static inline const std::string SquareButtonSprite = "button_small";

  // A root object with a canvas.
  static engine::GameObject* CreateCanvas(const std::string& name, int sortingOrder);
  // A picture from assets/art/<spriteName>.svg (an empty name gives a plain rectangle).
  static engine::Image* CreateImage(engine::GameObject* parent, const std::string& name,
                                    const std::string& spriteName, engine::Vector2 position, engine::Vector2 size);
  static engine::Text* CreateText(engine::GameObject* parent, const std::string& name, const std::string& text,
                                  engine::Vector2 position, engine::Vector2 size, float fontSize,
                                  engine::Color color, bool bold);
  // A full-screen dimmed backdrop that takes every press, so nothing behind a panel reacts.
  static engine::GameObject* CreateModal(engine::GameObject* parent, const std::string& name);
  // A button with the given art; the wide button shows its drawn pressed and disabled looks.
  static engine::Button* CreateButton(engine::GameObject* parent, const std::string& name,
                                      const std::string& spriteName, engine::Vector2 position, engine::Vector2 size,
                                      std::function<void()> onClick);
  // How much of a button its caption may fill, each way.
  static constexpr float CaptionFill = 0.84f;
  // The caption of a button, filling it inside the margin.
  static engine::Text* CreateCaption(engine::Button* button, const std::string& name, const std::string& text,
                                     float fontSize);
  static void Place(engine::GameObject* object, engine::Vector2 position);

  static inline const std::string FieldSprite = "field";
  static inline const std::string TallFieldSprite = "field_tall";
  // A text entry box: the typed text (child "<name>Text") and the placeholder shown while it
  // is empty (child "<name>Hint"), both inset from the box's edges. A multi-line field starts
  // its text at the top.
  static engine::InputField* CreateInputField(engine::GameObject* parent, const std::string& name,
                                              engine::Vector2 position, engine::Vector2 size, float fontSize,
                                              int characterLimit, bool multiLine);
  // A closed list box showing the selected option (child "<name>Text"); its options open below it.
  static engine::Dropdown* CreateDropdown(engine::GameObject* parent, const std::string& name,
                                          engine::Vector2 position, engine::Vector2 size, float fontSize);

  // The theme's scenery behind everything: a canvas drawn behind the world with the
  // full-screen background and the sun (sprites left for the caller).
  struct Backdrop {
    engine::GameObject* canvas = nullptr;
    engine::Image* background = nullptr;
    engine::Image* sun = nullptr;
  };
  static Backdrop CreateBackdrop();
};

}  // namespace Scenes
