/*
 * Pushes SDL events into the queue, runs the backend frame by frame and checks what reaches the
 * game and the canvas widgets. A push alone changes nothing; the event takes effect in a frame run
 * after it, so the order is push, run, then assert. A component on the camera logs the presses and
 * keys the game sees, which shows whether a widget kept an input to itself. Checks on looks read
 * pixels from a captured frame, where one pixel is two design units of the canvas.
 */
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/backend/sdl/SdlInput.hpp"
#include "engine/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "tests/engine/backend/sdl/SdlFixture.hpp"
#include "tests/support/WalFile.hpp"

using namespace engine;

namespace sdl_tests {
namespace {

// Records the play field's touches and the keys of every frame.
class Recorder : public Component {
 public:
  std::vector<Touch> began;
  std::vector<KeyCode> keys;
  void Update() override {
    for (int i = 0; i < Input::TouchCount(); ++i)
      if (Input::GetTouch(i).phase == TouchPhase::Began) began.push_back(Input::GetTouch(i));
    // Keys outside this list are not recorded, so an empty log says only that none of these seven
    // went down.
    for (KeyCode k : {KeyCode::Escape, KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::A, KeyCode::D, KeyCode::Space})
      if (Input::GetKeyDown(k)) keys.push_back(k);
  }
};

class InputTest : public SdlTest {
 protected:
  void SetUp() override {
    SdlTest::SetUp();
    GameObject* cam = GameObject::Create("Camera");
    cam->AddComponent<Camera>([](Camera& c) { c.orthographicSize = 4.8f; });
    recorder = cam->AddComponent<Recorder>();
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
  }
  // A 400 x 200 design button at design (0, -600): screen 170..370 x 730..830.
  Button* MakeButton(int& clicks) {
    GameObject* o = GameObject::Create("Button", canvas);
    // Design units are halved and y points up: from the screen's centre (270, 480), -600 puts the
    // button's centre at y = 480 + 300 = 780.
    o->GetTransform().SetLocalPosition({0, -600, 0});
    Image* image = o->AddComponent<Image>([](Image& i) {
      i.size = {400, 200};
      i.color = Color{1, 0, 0, 1};
    });
    return o->AddComponent<Button>([&](Button& b) {
      b.size = {400, 200};
      b.targetImage = image;
      // The counter is captured by reference, so it must outlive every frame in which the button
      // can be pressed.
      b.onClick = [&clicks] { ++clicks; };
    });
  }
  // A field left at the canvas centre: 600 x 100 design units become 300 x 50 pixels around (270,
  // 480). The text is made first, since the field is given a pointer to it.
  InputField* MakeField(bool multiLine) {
    GameObject* o = GameObject::Create("Field", canvas);
    Text* text = GameObject::Create("Text", o)->AddComponent<Text>([](Text& t) { t.size = {600, 100}; });
    return o->AddComponent<InputField>([&](InputField& f) {
      f.size = {600, 100};
      f.textComponent = text;
      f.multiLine = multiLine;
      // The limit counts characters, not bytes: the six Cyrillic letters typed in a later test
      // take 12 bytes and still fit. Tests with longer texts set it to 0, which lifts the limit.
      f.characterLimit = 10;
    });
  }
  Recorder* recorder = nullptr;
  GameObject* canvas = nullptr;
};

TEST_F(InputTest, FingerEventsBecomeTouchesAtPixelPositions) {
  PushFinger(SDL_FINGERDOWN, 11, 135, 720);
  PushFinger(SDL_FINGERDOWN, 12, 405, 240);
  Run(1);
  ASSERT_EQ(recorder->began.size(), 2u);
  // SDL finger events carry positions as fractions of the window, so a pixel position comes back
  // through a multiplication; half a pixel allows for the rounding.
  EXPECT_NEAR(recorder->began[0].position.x, 135, 0.5);
  EXPECT_NEAR(recorder->began[0].position.y, 720, 0.5);
  EXPECT_NEAR(recorder->began[1].position.x, 405, 0.5);
  EXPECT_NE(recorder->began[0].fingerId, recorder->began[1].fingerId);
  PushFinger(SDL_FINGERMOTION, 11, 140, 700);
  Run(1);
  // Finger 12 sent no event in this frame, yet it must still be counted: a touch lasts until its
  // finger goes up.
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_NEAR(Input::GetTouch(0).position.y, 700, 0.5);
  PushFinger(SDL_FINGERUP, 11, 140, 700);
  PushFinger(SDL_FINGERUP, 12, 405, 240);
  Run(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // An ended touch can be read for one frame, so that the game sees the Ended phase, and is gone
  // in the next.
  Run(1);
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_EQ(backend->InputRouter().FingersDown(), 0u);
}

TEST_F(InputTest, MouseEventsAreLeftToTheirTouchesSoAClickCountsOnce) {
  // SDL turns a mouse press into a touch (SDL_HINT_MOUSE_TOUCH_EVENTS); the mouse event itself
  // must not make a second one.
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.x = 100;
  e.button.y = 100;
  // A pushed event goes straight into the queue, past the place where SDL makes touches from the
  // mouse. A touch seen here could therefore only come from the backend handling the mouse event
  // itself.
  SDL_PushEvent(&e);
  Run(2);
  EXPECT_TRUE(recorder->began.empty());
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_MOUSE_TOUCH_EVENTS), "1");
}

TEST_F(InputTest, BackKeysAndGameKeys) {
  const std::pair<SDL_Keycode, KeyCode> cases[] = {
      {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_AC_BACK, KeyCode::Escape}, {SDLK_LEFT, KeyCode::LeftArrow},
      {SDLK_RIGHT, KeyCode::RightArrow}, {SDLK_a, KeyCode::A}, {SDLK_d, KeyCode::D}, {SDLK_SPACE, KeyCode::Space}};
  for (auto [sdl, key] : cases) {
    recorder->keys.clear();
    PushKey(sdl);
    Run(1);
    ASSERT_EQ(recorder->keys.size(), 1u) << SDL_GetKeyName(sdl);
    EXPECT_EQ(recorder->keys[0], key) << SDL_GetKeyName(sdl);
  }
  recorder->keys.clear();
  PushKey(SDLK_q);
  SDL_Event repeat{};
  repeat.type = SDL_KEYDOWN;
  repeat.key.keysym.sym = SDLK_ESCAPE;
  repeat.key.repeat = 1;
  // A held key sends further key-down events with repeat set; they must not count as new presses,
  // even for a key the game knows.
  SDL_PushEvent(&repeat);
  Run(1);
  EXPECT_TRUE(recorder->keys.empty());
}

TEST_F(InputTest, TapOnAButtonClicksItAndIsNotATapOnThePlayField) {
  int clicks = 0;
  MakeButton(clicks);
  Tap(270, 780);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(recorder->began.empty());
  Tap(270, 300);  // off the button
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(recorder->began.size(), 1u);
}

TEST_F(InputTest, DisabledButtonStaysVisibleAndIgnoresPresses) {
  int clicks = 0;
  Button* button = MakeButton(clicks);
  button->SetEnabled(false);
  Tap(270, 780);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(recorder->began.empty());  // still a button there: no tap on the play field
  EXPECT_FALSE(EventSystem::Press(button->GetGameObject()));
  EXPECT_EQ(clicks, 0);
  Frame f = Shot();
  Rgb shown = f.At(270, 780);
  EXPECT_GT(shown.r, 80);  // still drawn, dimmed
  EXPECT_LT(shown.r, 200);
  // The count starts again from 0 here: presses made while the button was disabled are dropped,
  // not saved up for later.
  button->SetEnabled(true);
  Tap(270, 780);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(Near(Shot().At(270, 780), {255, 0, 0}));
}

TEST_F(InputTest, PressedButtonLooksPressedUntilReleased) {
  int clicks = 0;
  MakeButton(clicks);
  PushFinger(SDL_FINGERDOWN, 3, 270, 780);
  Frame pressed = Shot();
  // Full red reads 255, so staying under 230 shows the pressed tint while the finger is still
  // down.
  EXPECT_LT(pressed.At(270, 780).r, 230);
  PushFinger(SDL_FINGERUP, 3, 270, 780);
  Frame released = Shot();
  EXPECT_TRUE(Near(released.At(270, 780), {255, 0, 0}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, FocusedFieldTakesTypedTextBackspaceAndEnter) {
  InputField* field = MakeField(false);
  Run(1);
  EXPECT_FALSE(SDL_IsTextInputActive());
  Tap(270, 480);  // the field covers screen 120..420 x 455..505
  ASSERT_TRUE(field->IsFocused());
  EXPECT_TRUE(SDL_IsTextInputActive());
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "Привет");
  SDL_PushEvent(&text);
  PushKey(SDLK_a);  // a key that types goes to the field, not to the game
  Run(1);
  EXPECT_EQ(field->GetText(), "Привет");
  EXPECT_TRUE(recorder->keys.empty());
  // Backspace takes off a whole character: the last letter is two bytes in UTF-8, and removing one
  // byte would leave broken text.
  PushKey(SDLK_BACKSPACE);
  Run(1);
  EXPECT_EQ(field->GetText(), "Приве");
  PushKey(SDLK_RETURN);  // single line: Enter ends the entry
  Run(1);
  EXPECT_FALSE(field->IsFocused());
  EXPECT_FALSE(SDL_IsTextInputActive());
  EXPECT_EQ(field->GetText(), "Приве");
}

// Typing from the web page's text element: a text longer than an SDL text event holds arrives
// whole and in order, split only between characters.
TEST_F(InputTest, PushedTextReachesTheFieldWholeWhateverItsLength) {
  InputField* field = MakeField(true);
  field->characterLimit = 0;
  Tap(270, 480);
  ASSERT_TRUE(field->IsFocused());
  std::string cyrillic;
  for (int i = 0; i < 40; ++i) cyrillic += "Ж";
  // An SDL text event holds 32 bytes with the closing zero, so 31 of text. After "ab", 29 bytes
  // remain, or 14 and a half two-byte letters; the four-byte emoji do not divide 31 either. A cut
  // by bytes alone would split a character in both texts.
  const std::string texts[] = {"", "ab" + cyrillic, "😀😀😀😀😀😀😀😀😀 x", "line one\nline two"};
  for (const std::string& text : texts) {
    field->SetText("");
    SdlInput::PushText(text);
    Run(1);
    EXPECT_EQ(field->GetText(), text);
  }
  // Both go into the same frame to check that keys and text keep their order: "two" loses its "o"
  // first and then gains "3". The other way round, the backspace would remove the "3".
  SdlInput::PushKey(SDLK_BACKSPACE);
  SdlInput::PushText("3");
  Run(1);
  EXPECT_EQ(field->GetText(), "line one\nline tw3");
  SdlInput::PushKey(SDLK_ESCAPE);
  Run(1);
  EXPECT_FALSE(field->IsFocused());
  EXPECT_TRUE(recorder->keys.empty());
}

TEST_F(InputTest, MultiLineFieldTakesLineFeedsAndTheBackKeyClosesTheEntryFirst) {
  InputField* field = MakeField(true);
  Tap(270, 480);
  ASSERT_TRUE(field->IsFocused());
  field->InsertText("ab");
  // Enter adds a line feed in a multi-line field, where a single-line one would lose its focus.
  PushKey(SDLK_RETURN);
  Run(1);
  field->InsertText("c");
  EXPECT_EQ(field->GetText(), "ab\nc");
  PushKey(SDLK_ESCAPE);
  Run(1);
  EXPECT_FALSE(field->IsFocused());
  EXPECT_TRUE(recorder->keys.empty());
  // With no field focused any more, the same key now reaches the game.
  PushKey(SDLK_ESCAPE);
  Run(1);
  EXPECT_EQ(recorder->keys.size(), 1u);
}

TEST_F(InputTest, FocusedFieldShowsACaretAfterItsText) {
  InputField* field = MakeField(false);
  field->textComponent->color = Color{1, 1, 1, 1};
  Tap(270, 480);
  ASSERT_TRUE(field->IsFocused());
  // The caret blinks on game time: 0.0 .. 0.5 s of each second shown.
  Frame f;
  // Frames are taken until one falls in the shown part of the blink; stopping below 0.4 rather
  // than 0.5 keeps clear of the moment the caret goes out.
  for (int i = 0; i < 60; ++i) {
    f = Shot();
    if (std::fmod(Time::GameTime(), 1.0) < 0.4) break;
  }
  // The field has no text and no image of its own, so the pixels that differ from black in its box
  // are the caret's.
  EXPECT_GT(f.CountDifferent(120, 455, 420, 505, {0, 0, 0}), 10);
  InputField::ClearFocus();
  EXPECT_EQ(Shot().CountDifferent(120, 455, 420, 505, {0, 0, 0}), 0);
}

// A text longer than its box shows its end inside the box (where the caret is) and draws
// nothing outside it.
TEST_F(InputTest, OverlongFieldTextStaysInItsBoxShowingItsEnd) {
  InputField* field = MakeField(true);
  // The text is 38 characters long and would not fit the limit of 10 that MakeField sets.
  field->characterLimit = 0;
  field->textComponent->color = Color{1, 1, 1, 1};
  field->SetText("first line\nsecond line\nthird line\nlast");
  Frame f = Shot();
  // The box is screen 120..420 x 455..505: three of the four lines do not fit.
  EXPECT_EQ(f.CountDifferent(100, 380, 440, 453, {0, 0, 0}), 0);
  EXPECT_EQ(f.CountDifferent(100, 507, 440, 580, {0, 0, 0}), 0);
  // "last", centred on the bottom line.
  EXPECT_GT(f.CountDifferent(220, 478, 320, 505, {0, 0, 0}), 20);
}

TEST_F(InputTest, DropdownOpensDrawsItsOptionsAndATapSelectsOne) {
  GameObject* o = GameObject::Create("Language", canvas);
  Text* caption = GameObject::Create("Caption", o)->AddComponent<Text>([](Text& t) { t.size = {400, 100}; });
  Dropdown* d = o->AddComponent<Dropdown>([&](Dropdown& dd) {
    dd.size = {400, 100};
    dd.captionText = caption;
  });
  d->AddOptions({"EN", "RU"});
  Run(1);
  EXPECT_EQ(caption->text, "EN");
  // Screen 170..370 x 455..505; the list opens below, 50 pixels a row.
  Tap(270, 480);
  ASSERT_TRUE(d->IsExpanded());
  Frame open = Shot();
  // The rows span y 505..555 and 555..605; each probe stays two pixels inside its row, so that
  // neither row's pixels can count for the other.
  EXPECT_GT(open.CountDifferent(170, 507, 370, 553, {0, 0, 0}), 1000);
  EXPECT_GT(open.CountDifferent(170, 557, 370, 603, {0, 0, 0}), 1000);
  // The middle of the second row: (580 - 505) / 50 = 1.5, which is index 1.
  Tap(270, 580);
  EXPECT_FALSE(d->IsExpanded());
  EXPECT_EQ(d->Value(), 1);
  EXPECT_EQ(caption->text, "RU");
  EXPECT_EQ(Shot().CountDifferent(170, 557, 370, 603, {0, 0, 0}), 0);
}

TEST_F(InputTest, BackgroundStopsDrawingAndGameTimeThenBothResume) {
  Run(2);
  // Frames drawn, whether presented or found unchanged.
  auto drawn = [&] { return backend->PresentedFrames() + backend->UnchangedFrames(); };
  long long presented = drawn();
  double time = Time::GameTime();
  PushFinger(SDL_FINGERDOWN, 5, 100, 100);
  Run(1);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_MINIMIZED;
  SDL_PushEvent(&e);
  Run(3);
  EXPECT_TRUE(backend->IsInBackground());
  EXPECT_TRUE(Engine::IsPaused());
  // The one frame is that of the finger press, run before the window was minimized; the three runs
  // after it draw nothing and add no game time.
  EXPECT_EQ(drawn(), presented + 1);
  EXPECT_NEAR(Time::GameTime(), time + 1.0 / 60.0, 1e-6);
  EXPECT_EQ(backend->InputRouter().FingersDown(), 0u);  // the touch was cancelled
  e.window.event = SDL_WINDOWEVENT_RESTORED;
  SDL_PushEvent(&e);
  Run(2);
  EXPECT_FALSE(backend->IsInBackground());
  EXPECT_FALSE(Engine::IsPaused());
  // One frame before the pause and two after it make three.
  EXPECT_EQ(drawn(), presented + 3);
  EXPECT_GT(Time::GameTime(), time + 1.5 / 60.0);

  // Android may end the app once it is in the background: the store's last writes are in its file.
  PlayerPrefs::SetInt("best", 7);
  const std::string wal = PlayerPrefs::StoreFilePath() + "-wal";
  // Commits must be waiting in the write-ahead log first, or finding none after the event would
  // prove nothing.
  ASSERT_GT(testing_support::WalCommits(wal), 0);
  SDL_Event app{};
  app.type = SDL_APP_WILLENTERBACKGROUND;
  SDL_PushEvent(&app);
  Run(1);
  EXPECT_TRUE(backend->IsInBackground());
  // An empty log means its commits were moved into the store's main file while the event was
  // handled.
  EXPECT_EQ(testing_support::WalCommits(wal), 0);
  app.type = SDL_APP_DIDENTERFOREGROUND;
  SDL_PushEvent(&app);
  Run(1);
  EXPECT_FALSE(backend->IsInBackground());
}

TEST_F(InputTest, WindowCloseQuitsTheApp) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  // The frame is run directly because its return value matters here: false tells the caller's loop
  // to stop.
  EXPECT_FALSE(backend->RunFrame(1.0f / 60.0f));
  EXPECT_TRUE(Application::IsQuitRequested());
}

}  // namespace
}  // namespace sdl_tests
