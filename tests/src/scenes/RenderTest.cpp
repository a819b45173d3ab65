/*
 * Draws the game's scenes offscreen through the SDL backend and judges them by the colour of
 * chosen pixels. Frames are run first, then Shot copies the last one into the fixture's buffer,
 * and At, AtWorld and FaceOf read from that copy. A colour therefore belongs to the latest Shot,
 * not to the scene as it stands now. Input travels as SDL finger events through the event queue,
 * so a press takes effect only when frames are run after it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlBackend.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/java/DesktopBridge.hpp"
#include "engine/java/JavaBridge.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/Widget.hpp"
#include "src/constants/CGame.hpp"
#include "src/constants/CKey.hpp"
#include "src/game/Character.hpp"
#include "src/game/Game.hpp"
#include "src/game/GameOver.hpp"
#include "src/game/Mainstay.hpp"
#include "src/game/Segment.hpp"
#include "src/modules/Module.hpp"
#include "src/scenes/Scenes.hpp"
#include "tests/support/TempDir.hpp"

namespace scenes_render_tests {
namespace {

using Constants::CGame;

// Channels are ints because a failed check streams them: std::uint8_t values would be printed as
// characters instead of numbers.
struct Rgb {
  int r = 0, g = 0, b = 0;
};

std::ostream& operator<<(std::ostream& os, Rgb c) { return os << "rgb(" << c.r << "," << c.g << "," << c.b << ")"; }

// The real scenes drawn offscreen by the SDL backend (software renderer) at 540 x 960. With
// ZOBRIN_SHOTS_DIR set, every picture taken is also kept there as a JPEG, to be looked at.
class SceneRenderTest : public ::testing::Test {
 protected:
  static constexpr int Width = 540;
  static constexpr int Height = 960;

  // The backend has to be up before the bridge and the scenes are installed. If it fails to start,
  // the ASSERT leaves SetUp at once and GoogleTest skips the test body, so no test runs on a null
  // or broken backend.
  void SetUp() override {
    engine::Assets::SetRoot(ZOBRIN_TEST_ASSETS);
    engine::SdlBackend::Options options;
    options.offscreen = true;
    options.width = Width;
    options.height = Height;
    options.dataPath = dir.Path();
    options.audio = false;
    backend = std::make_unique<engine::SdlBackend>(options);
    ASSERT_TRUE(backend->Ok()) << backend->Error();
    engine::java::DesktopBridge::Options bridgeOptions;
    bridgeOptions.registryObjectName = Modules::Module::ObjectName;
    engine::java::JavaBridge::SetCurrent(std::make_shared<engine::java::DesktopBridge>(bridgeOptions));
    Scenes::RegisterGameScenes();
  }
  void TearDown() override {
    backend.reset();
    engine::Assets::SetRoot("");
  }

  // The step is a fixed 1/60 s, so a frame count is a span of game time: 150 frames are 2.5 s and
  // 40 frames about 0.67 s.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) backend->RunFrame(1.0f / 60.0f);
  }
  // Runs one more frame before reading, so a change made just before the call is in the picture,
  // and the scene is 1/60 s further on afterwards.
  void Shot(const std::string& name) {
    Run(1);
    ASSERT_TRUE(backend->Capture().ReadLastFrame(_rgb, _width, _height));
    // An unset variable and an empty one both mean that no file is written.
    if (const char* shots = std::getenv("ZOBRIN_SHOTS_DIR"); shots && *shots) {
      EXPECT_TRUE(backend->Capture().SaveLastFrame(std::string(shots) + "/" + name + ".jpg"));
    }
  }
  // The buffer holds three bytes per pixel, row after row, and fractions of a pixel are cut off.
  // With a width of 540, the point (270, 100) gives (100 * 540 + 270) * 3 = 162810 as the index of
  // its red byte. A Shot must have filled the buffer, and the point must lie inside the picture.
  Rgb At(engine::Vector2 screen) const {
    const int x = static_cast<int>(screen.x), y = static_cast<int>(screen.y);
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)) * 3;
    return {_rgb[i], _rgb[i + 1], _rgb[i + 2]};
  }
  // The camera is asked now but the pixels are from the last Shot, so no frames should run between
  // the two if the camera can move.
  Rgb AtWorld(engine::Vector3 world) const { return At(engine::Camera::Main()->WorldToScreen(world)); }
  // A point inside a widget, as fractions of its width and height from its top-left corner.
  static engine::Vector2 PointOf(const std::string& name, float fx = 0.5f, float fy = 0.5f) {
    engine::GameObject* object = engine::GameObject::Find(name);
    if (!object) return {};
    engine::Rect r = object->GetComponent<engine::Widget>()->ScreenRect();
    return {r.x + r.width * fx, r.y + r.height * fy};
  }
  // Beside the caption, on the button's face.
  Rgb FaceOf(const std::string& name) const { return At(PointOf(name, 0.08f, 0.45f)); }
  // The point is worked out once and used for both events, so the finger lifts where it went down
  // even if the widget moves. The frame between them lets the press be handled before the release.
  void Press(const std::string& name) {
    engine::GameObject* object = engine::GameObject::Find(name);
    ASSERT_NE(object, nullptr) << name;
    const engine::Vector2 at = PointOf(name);
    PushFinger(SDL_FINGERDOWN, at);
    Run(1);
    PushFinger(SDL_FINGERUP, at);
    Run(1);
  }
  // SDL gives finger positions as fractions of the window, hence the divisions: x = 480 on a 540
  // pixel wide target becomes about 0.89. The same touch and finger ids in each event make a down
  // and the next up one gesture. SDL_PushEvent copies the event, so a local is enough.
  void PushFinger(Uint32 type, engine::Vector2 at) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = 1;
    e.tfinger.x = at.x / static_cast<float>(backend->PixelWidth());
    e.tfinger.y = at.y / static_cast<float>(backend->PixelHeight());
    SDL_PushEvent(&e);
  }
  // Touches only the rows that exist at the time of the call.
  void ClearRows() {
    for (engine::GameObject* s : Game::Mainstay::Find()->Segments())
      s->GetComponent<Game::Segment>()->obstaclePosition = CGame::None;
  }
  // The height is fixed at 720 of 960 pixels; x alone picks the side.
  void Tap(float x) {
    PushFinger(SDL_FINGERDOWN, {x, Height * 0.75f});
    Run(1);
    PushFinger(SDL_FINGERUP, {x, Height * 0.75f});
    Run(1);
  }

  // Declared before the backend, so it is destroyed after it and the data folder outlives its
  // user.
  testing_support::TempDir dir;
  std::unique_ptr<engine::SdlBackend> backend;

 private:
  std::vector<std::uint8_t> _rgb;
  int _width = 0;
  int _height = 0;
};

// The colour tests compare channels loosely, so shading and scaled art still pass: (120, 60, 160)
// is purple since 160 > 60 + 40 and 120 > 60.
bool Purple(Rgb c) { return c.b > c.g + 40 && c.r > c.g; }
bool Green(Rgb c) { return c.g > c.r + 30 && c.g > c.b + 30; }
bool Orange(Rgb c) { return c.r > 200 && c.g > 100 && c.b < 110; }

TEST_F(SceneRenderTest, MenuPlayRevivePanelsAndBothThemes) {
  engine::SceneManager::LoadSceneNow(Scenes::FirstSceneName());
  Run(150);  // past the house ads' loading time
  Shot("menu_field");
  EXPECT_TRUE(Orange(FaceOf("Play"))) << FaceOf("Play");

  Press("Play");
  Run(40);
  Shot("play_field");
  Game::Character* character = Game::Character::Find();
  const engine::Vector3 c = character->GetTransform().Position();
  // The character in front of the stem at its row, the stem above it.
  EXPECT_TRUE(Purple(AtWorld({c.x, c.y + 0.6f, 0}))) << AtWorld({c.x, c.y + 0.6f, 0});
  EXPECT_TRUE(Green(AtWorld({0, c.y + 2.5f, 0}))) << AtWorld({0, c.y + 2.5f, 0});

  ClearRows();
  // Even turns tap at 480 and odd ones at 60, so the six taps alternate right and left, starting
  // on the right.
  for (int i = 0; i < 6; ++i) Tap(i % 2 ? 60.0f : 480.0f);
  Run(90);  // the threat rises towards the character
  Shot("play_field_running");

  // Row 8 is the one above the character's row. The next tap goes left and brings this obstacle
  // down onto the character, which ends the game.
  Game::Mainstay::Find()->Segments()[8]->GetComponent<Game::Segment>()->obstaclePosition = CGame::Left;
  Tap(60);
  Run(35);
  Shot("revive_panel");
  ASSERT_TRUE(Game::GameOver::Find()->revivePanel->ActiveSelf());
  // Sampled right of the video icon.
  const Rgb reviveFace = At(PointOf("ReviveButton", 0.92f, 0.45f));
  EXPECT_TRUE(Orange(reviveFace)) << reviveFace;
  {
    // The window is solid: over the stem (the screen's middle) it is the same colour as beside it.
    engine::GameObject* window = engine::GameObject::Find("Window");
    ASSERT_NE(window, nullptr);
    engine::Rect r = window->GetComponent<engine::Widget>()->ScreenRect();
    // Both samples lie 24 pixels below the window's top edge. A see-through window would let the
    // green stem tint the one at x = 270 but not the other.
    const Rgb overStem = At({Width * 0.5f, r.y + 24}), beside = At({r.x + 40, r.y + 24});
    const Rgb fill{0x1b, 0x1f, 0x3b};
    for (Rgb px : {overStem, beside})
      EXPECT_TRUE(std::abs(px.r - fill.r) < 6 && std::abs(px.g - fill.g) < 6 && std::abs(px.b - fill.b) < 6) << px;
  }

  Press("NoReviveButton");
  Run(10);
  Shot("stats_panel");
  ASSERT_TRUE(Game::GameOver::Find()->statsPanel->ActiveSelf());
  EXPECT_TRUE(Orange(FaceOf("ReplayButton"))) << FaceOf("ReplayButton");

  Press("ShareButton");
  Run(10);
  Shot("stats_panel_toast");

  // The offer panel as the proposal shows it.
  Game::GameOver* go = Game::GameOver::Find();
  go->proposalText->text = "Share the game with your friends and remove ads!";
  go->acceptText->text = "Yes, I'm in!";
  go->declineText->text = "No, thanks";
  // The panels are swapped by hand to get the picture and swapped back below, because HomeButton
  // is pressed from the stats panel later.
  go->statsPanel->SetActive(false);
  go->proposalPanel->SetActive(true);
  Shot("offer_panel");
  go->proposalPanel->SetActive(false);
  go->statsPanel->SetActive(true);
  Run(200);

  // Written before the menu and play scenes are loaded again, so both of the following pictures
  // are taken with the new value.
  engine::PlayerPrefs::SetInt(Constants::CKey::Content, 1);
  Press("HomeButton");
  Run(10);
  Shot("menu_desert");
  Press("Play");
  Run(40);
  Shot("play_desert");
  const engine::Vector3 d = Game::Character::Find()->GetTransform().Position();
  EXPECT_TRUE(Purple(AtWorld({d.x, d.y + 0.6f, 0}))) << AtWorld({d.x, d.y + 0.6f, 0});
}

// The frame in which Play loads the play scene is not presented: its objects have not started
// yet (a white background, no stem). The next one shows the dressed scene.
TEST_F(SceneRenderTest, NoFrameIsPresentedBeforeTheLoadedSceneHasStarted) {
  engine::SceneManager::LoadSceneNow(Scenes::FirstSceneName());
  Run(10);
  engine::SceneManager::LoadScene("GameScene");
  // LoadScene only asks for the change; the load happens inside the next frame. The count is taken
  // before that frame so that a presented one would show up.
  const long long presented = backend->PresentedFrames();
  Run(1);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "GameScene");
  EXPECT_EQ(backend->PresentedFrames(), presented);
  Shot("play_first_frame");
  // Shot runs exactly one frame, which accounts for the one extra presentation.
  EXPECT_EQ(backend->PresentedFrames(), presented + 1);
  EXPECT_TRUE(Green(AtWorld({0, 2.5f, 0}))) << AtWorld({0, 2.5f, 0});
  const Rgb sky = At({Width * 0.9f, 30});
  EXPECT_FALSE(sky.r > 245 && sky.g > 245 && sky.b > 245) << sky;
}

}  // namespace
}  // namespace scenes_render_tests
