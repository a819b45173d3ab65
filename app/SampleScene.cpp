/*
 * Puts a small scene on screen to exercise the engine: a camera, two world sprites, a backdrop
 * canvas, and a second canvas with a button and an input field. SampleRunHooks registers the
 * builder under the same name it gives as the first scene, which is how the app reaches it. After
 * that, the button's and the field's callbacks update labels through pointers captured while
 * building, and the controller's Update watches for the back key.
 */
#include "app/SampleScene.hpp"

#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"

using namespace engine;

namespace app {
namespace {

constexpr const char* kSceneName = "SampleScene";

// The position is local to the parent: the button's label at {0, 0} sits on the button itself,
// wherever that is placed. The returned pointer lets the caller adjust the text further or capture
// it in a callback.
Text* AddLabel(GameObject* parent, const std::string& name, const std::string& text, Vector2 at, Vector2 size,
               float fontSize, Color color) {
  GameObject* o = GameObject::Create(name, parent);
  o->GetTransform().SetLocalPosition({at.x, at.y, 0});
  return o->AddComponent<Text>([&](Text& t) {
    t.text = text;
    t.size = size;
    t.fontSize = fontSize;
    t.color = color;
  });
}

}  // namespace

void SampleController::Update() {
  if (Input::GetKeyDown(KeyCode::Escape)) Application::Quit();
}

void BuildSampleScene() {
  GameObject* camera = GameObject::Create("Main Camera");
  camera->AddComponent<Camera>([](Camera& c) {
    // Half of the view's height: 2 * 9.6 = 19.2 units, so 100 design pixels make one unit.
    c.orthographicSize = 9.6f;  // the design's 1920 pixels are 19.2 world units high
    c.backgroundColor = Color::Rgba(120, 190, 235);
  });
  // The controller draws nothing; it needs some object in the scene to get its Update.
  camera->AddComponent<SampleController>();

  // Behind the world: a full-screen picture.
  GameObject* backdrop = GameObject::Create("Backdrop");
  backdrop->AddComponent<Canvas>([](Canvas& c) { c.sortingOrder = -1; });
  GameObject* sky = GameObject::Create("Background", backdrop);
  sky->AddComponent<Image>([](Image& i) {
    i.sprite = Assets::GetSprite("field_background");
    i.fillScreen = true;
  });

  // The world: the character, and a copy turned about the up axis (drawn mirrored).
  SpriteRef character = Assets::GetSprite("character");
  GameObject* hero = GameObject::Create("Character");
  hero->GetTransform().SetPosition({-2.0f, 1.5f, 0});
  hero->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) { r.sprite = character; });
  GameObject* mirrored = GameObject::Create("Mirrored");
  mirrored->GetTransform().SetPosition({2.0f, 1.5f, 0});
  mirrored->GetTransform().SetRotationY(180);
  mirrored->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) { r.sprite = character; });

  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  Color ink = Color::Rgba(30, 40, 60);
  AddLabel(canvas, "Greeting", "Hello, world!\nПривет, мир!", {0, 700}, {1000, 240}, 80, ink)->bold = true;

  GameObject* button = GameObject::Create("Button", canvas);
  button->GetTransform().SetLocalPosition({0, -350, 0});
  Image* face = button->AddComponent<Image>([](Image& i) {
    i.sprite = Assets::GetSprite("button");
    i.size = {420, 140};
  });
  AddLabel(button, "Label", "Tap me · Нажми", {0, 0}, {400, 120}, 44, ink);
  Text* counter = AddLabel(canvas, "Counter", "Clicks: 0", {0, -500}, {900, 90}, 52, ink);
  button->AddComponent<Button>([&](Button& b) {
    b.size = {420, 140};
    b.targetImage = face;
    b.pressedSprite = Assets::GetSprite("button_pressed");
    // Runs long after this function has returned, so the label's pointer is captured by value. The
    // count lives in the lambda, hence mutable: the first click shows "Clicks: 1", and a rebuilt
    // scene starts again from 0.
    b.onClick = [counter, clicks = 0]() mutable { counter->text = "Clicks: " + std::to_string(++clicks); };
  });

  GameObject* input = GameObject::Create("Input", canvas);
  input->GetTransform().SetLocalPosition({0, -700, 0});
  input->AddComponent<Image>([](Image& i) {
    i.size = {800, 110};
    i.color = Color::White();
  });
  Text* typed = AddLabel(input, "Text", "", {0, 0}, {760, 100}, 48, ink);
  typed->align = TextAlign::Left;
  typed->wrap = false;
  Text* hint = AddLabel(input, "Placeholder", "Type here · Пиши тут", {0, 0}, {760, 100}, 48, Color::Rgba(150, 150, 160));
  hint->align = TextAlign::Left;
  Text* echo = AddLabel(canvas, "Echo", "", {0, -830}, {900, 90}, 44, ink);
  input->AddComponent<InputField>([&](InputField& f) {
    f.size = {800, 110};
    f.textComponent = typed;
    f.placeholder = hint;
    f.characterLimit = 24;
    // Emptying the field clears the echo too, instead of leaving a bare "Typed: "; entering "abc"
    // shows "Typed: abc".
    f.onValueChanged = [echo](const std::string& text) { echo->text = text.empty() ? "" : "Typed: " + text; };
  });
}

RunHooks SampleRunHooks() {
  // The sample needs nothing set up before its scene and never ends a run by itself.
  RunHooks hooks;
  hooks.registerScenes = [] { SceneManager::RegisterScene(kSceneName, BuildSampleScene); };
  hooks.firstScene = kSceneName;
  return hooks;
}

}  // namespace app
