/*
 * Builds UI objects as children of a given parent, placing each and filling in its component
 * through a lambda passed to AddComponent. The larger pieces are stacked on the smaller ones: a
 * button or a field begins as an image, whose object then also gets the interactive component and,
 * as children, its texts. Both the picture and the interactive part receive the same size, so what
 * is drawn and what reacts agree. A button's caption is a separate call, made once the button
 * exists, since it is measured from the button's size.
 */
#include "src/scenes/UiFactory.hpp"

#include "engine/ui/Canvas.hpp"
#include "src/scenes/SceneLayout.hpp"
#include "src/scenes/ScreenCover.hpp"

namespace Scenes {

using engine::GameObject;
using engine::Vector2;

void UiFactory::Place(GameObject* object, Vector2 position) {
  object->GetTransform().SetLocalPosition({position.x, position.y, 0});
}

GameObject* UiFactory::CreateCanvas(const std::string& name, int sortingOrder) {
  GameObject* object = GameObject::Create(name);
  object->AddComponent<engine::Canvas>([&](engine::Canvas& c) { c.sortingOrder = sortingOrder; });
  return object;
}

engine::Image* UiFactory::CreateImage(GameObject* parent, const std::string& name, const std::string& spriteName,
                                      Vector2 position, Vector2 size) {
  GameObject* object = GameObject::Create(name, parent);
  Place(object, position);
  // The lambda captures this call's parameters by reference, so it has to run before the call
  // returns; the same holds for the other initialisers here. With an empty name the sprite is left
  // unset, and the caller may assign one later through the returned image.
  return object->AddComponent<engine::Image>([&](engine::Image& image) {
    if (!spriteName.empty()) image.sprite = engine::Assets::GetSprite(spriteName);
    image.size = size;
  });
}

engine::Text* UiFactory::CreateText(GameObject* parent, const std::string& name, const std::string& text,
                                    Vector2 position, Vector2 size, float fontSize, engine::Color color, bool bold) {
  GameObject* object = GameObject::Create(name, parent);
  Place(object, position);
  return object->AddComponent<engine::Text>([&](engine::Text& label) {
    label.text = text;
    label.size = size;
    label.fontSize = fontSize;
    label.color = color;
    label.bold = bold;
  });
}

GameObject* UiFactory::CreateModal(GameObject* parent, const std::string& name) {
  GameObject* object = GameObject::Create(name, parent);
  // No size or position is given, as fillScreen takes the place of both. The dimming colour has an
  // alpha of 140 out of 255, so the scene stays visible at a bit under half strength.
  object->AddComponent<engine::Image>([](engine::Image& backdrop) {
    backdrop.fillScreen = true;
    backdrop.blocksInput = true;
    backdrop.color = Palette::Dim();
  });
  return object;
}

engine::Button* UiFactory::CreateButton(GameObject* parent, const std::string& name, const std::string& spriteName,
                                        Vector2 position, Vector2 size, std::function<void()> onClick) {
  engine::Image* image = CreateImage(parent, name, spriteName, position, size);
  return image->GetGameObject().AddComponent<engine::Button>([&](engine::Button& button) {
    button.size = size;
    // The image sits on the same object as the button, which needs it as the picture whose look
    // changes with the button's state.
    button.targetImage = image;
    // Only the wide button has drawn pressed and disabled looks; the others darken.
    if (spriteName == WideButtonSprite) {
      // The two extra looks are found by suffix, so the art must include "button_pressed" and
      // "button_disabled" beside "button".
      button.pressedSprite = engine::Assets::GetSprite(spriteName + "_pressed");
      button.disabledSprite = engine::Assets::GetSprite(spriteName + "_disabled");
    }
    button.onClick = std::move(onClick);
  });
}

engine::Text* UiFactory::CreateCaption(engine::Button* button, const std::string& name, const std::string& text,
                                       float fontSize) {
  // Slightly above the centre: the button's face is raised over its darker rim. An inner margin
  // of 8 % on every side keeps a long caption (the Russian ones) off the rim.
  Vector2 size{button->size.x * CaptionFill, button->size.y * CaptionFill};
  return CreateText(&button->GetGameObject(), name, text, {0, 6}, size, fontSize, Palette::OnButton(), true);
}

namespace {

constexpr float FieldInset = 28;

engine::Text* FieldLabel(GameObject* parent, const std::string& name, Vector2 boxSize, float fontSize,
                         engine::Color color, bool multiLine) {
  // The side margins apply to both kinds, but only a multi-line field loses height, because its
  // text starts at the top edge instead of the middle. A 600 x 300 box leaves 544 x 244 when
  // multi-line and 544 x 300 otherwise.
  const Vector2 size{boxSize.x - 2 * FieldInset, multiLine ? boxSize.y - 2 * FieldInset : boxSize.y};
  engine::Text* label = UiFactory::CreateText(parent, name, "", {0, 0}, size, fontSize, color, false);
  label->align = engine::TextAlign::Left;
  label->verticalAlign = multiLine ? engine::TextVerticalAlign::Top : engine::TextVerticalAlign::Middle;
  // A one-line field keeps its text on one line (a long e-mail scrolls sideways), never wraps it.
  label->wrap = multiLine;
  return label;
}

}  // namespace

engine::InputField* UiFactory::CreateInputField(GameObject* parent, const std::string& name, Vector2 position,
                                                Vector2 size, float fontSize, int characterLimit, bool multiLine) {
  engine::Image* box = CreateImage(parent, name, multiLine ? TallFieldSprite : FieldSprite, position, size);
  GameObject* object = &box->GetGameObject();
  // The typed text and the placeholder get the same box and alignment, so the first typed letter
  // appears just where the placeholder began.
  engine::Text* text = FieldLabel(object, name + "Text", size, fontSize, Palette::Typed(), multiLine);
  engine::Text* hint = FieldLabel(object, name + "Hint", size, fontSize, Palette::Hint(), multiLine);
  return object->AddComponent<engine::InputField>([&](engine::InputField& field) {
    field.size = size;
    field.textComponent = text;
    field.placeholder = hint;
    field.characterLimit = characterLimit;
    field.multiLine = multiLine;
  });
}

engine::Dropdown* UiFactory::CreateDropdown(GameObject* parent, const std::string& name, Vector2 position, Vector2 size,
                                            float fontSize) {
  engine::Image* box = CreateImage(parent, name, FieldSprite, position, size);
  GameObject* object = &box->GetGameObject();
  // Clear of the open/closed arrow drawn at the right end.
  Vector2 captionSize{size.x - 2 * FieldInset - size.y, size.y};
  engine::Text* caption =
      CreateText(object, name + "Text", "", {-size.y * 0.5f, 0}, captionSize, fontSize, Palette::Typed(), false);
  caption->align = engine::TextAlign::Left;
  return object->AddComponent<engine::Dropdown>([&](engine::Dropdown& d) {
    d.size = size;
    d.captionText = caption;
    // The options reuse the closed box's sprite, so the open list matches it.
    d.optionSprite = box->sprite;
  });
}

UiFactory::Backdrop UiFactory::CreateBackdrop() {
  Backdrop backdrop;
  backdrop.canvas = CreateCanvas("Backdrop", SceneLayout::BackdropCanvasOrder);
  backdrop.background = CreateImage(backdrop.canvas, "Background", "", {0, 0}, SceneLayout::BackgroundSize);
  // Only the background is fitted to the screen; the sun keeps its design size and position until
  // the caller changes them.
  backdrop.background->GetGameObject().AddComponent<ScreenCover>();
  backdrop.sun = CreateImage(backdrop.canvas, "Sun", "", SceneLayout::SunPosition, SceneLayout::SunSize);
  return backdrop;
}

}  // namespace Scenes
