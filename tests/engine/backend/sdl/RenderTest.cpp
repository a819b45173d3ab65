#include <SDL_image.h>
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Engine.hpp"
#include "engine/backend/sdl/ScreenshotWriter.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "tests/engine/backend/sdl/SdlFixture.hpp"

using namespace engine;

namespace sdl_tests {
namespace {

const Rgb kBlack{0, 0, 0};
const Rgb kRed{255, 0, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kGreen{0, 255, 0};
const Rgb kWhite{255, 255, 255};

Camera* MakeCamera(float orthographicSize, Vector3 at = {}) {
  GameObject* o = GameObject::Create("Camera");
  o->GetTransform().SetPosition(at);
  return o->AddComponent<Camera>([&](Camera& c) {
    c.orthographicSize = orthographicSize;
    c.backgroundColor = Color::Black();
  });
}

SpriteRenderer* MakeSprite(const std::string& art, Vector3 at, int order = 0) {
  GameObject* o = GameObject::Create(art);
  o->GetTransform().SetPosition(at);
  SpriteRef sprite = Assets::GetSprite(art);
  EXPECT_TRUE(sprite) << art;
  return o->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
    r.sprite = sprite;
    r.sortingOrder = order;
  });
}

using RenderTest = SdlTest;

struct Placement {
  Vector3 camera;
  float orthographicSize;
  Vector3 sprite;
};

TEST_F(RenderTest, SpriteLandsWhereItsWorldPositionAndTheCameraSizePutIt) {
  // The square is 100 design pixels, one world unit.
  const Placement cases[] = {
      {{0, 0, 0}, 4.8f, {1, 2, 0}},         // 100 screen pixels per unit
      {{0, 0, 0}, 9.6f, {-3, -4, 0}},       // 50 pixels per unit
      {{2, 1, 0}, 3.2f, {1.5f, 0.25f, 0}},  // a moved camera, 150 pixels per unit
  };
  for (const Placement& c : cases) {
    SCOPED_TRACE(testing::Message() << "ortho " << c.orthographicSize << " sprite " << c.sprite.x << "," << c.sprite.y);
    MakeCamera(c.orthographicSize, c.camera);
    MakeSprite("red_square", c.sprite);
    Frame f = Shot();
    float perUnit = 960.0f / (2 * c.orthographicSize);
    float cx = 270 + (c.sprite.x - c.camera.x) * perUnit;
    float cy = 480 - (c.sprite.y - c.camera.y) * perUnit;
    int left = static_cast<int>(std::lround(cx - perUnit / 2)), right = static_cast<int>(std::lround(cx + perUnit / 2));
    int top = static_cast<int>(std::lround(cy - perUnit / 2)), bottom = static_cast<int>(std::lround(cy + perUnit / 2));
    EXPECT_TRUE(Near(f.At(static_cast<int>(cx), static_cast<int>(cy)), kRed))
        << f.At(static_cast<int>(cx), static_cast<int>(cy));
    EXPECT_TRUE(Near(f.At(left + 2, top + 2), kRed)) << f.At(left + 2, top + 2);
    EXPECT_TRUE(Near(f.At(right - 3, bottom - 3), kRed)) << f.At(right - 3, bottom - 3);
    EXPECT_TRUE(Near(f.At(left - 3, static_cast<int>(cy)), kBlack)) << f.At(left - 3, static_cast<int>(cy));
    EXPECT_TRUE(Near(f.At(right + 2, static_cast<int>(cy)), kBlack)) << f.At(right + 2, static_cast<int>(cy));
    EXPECT_TRUE(Near(f.At(static_cast<int>(cx), top - 3), kBlack)) << f.At(static_cast<int>(cx), top - 3);
    EXPECT_TRUE(Near(f.At(static_cast<int>(cx), bottom + 2), kBlack)) << f.At(static_cast<int>(cx), bottom + 2);
    Engine::Shutdown();
  }
}

struct MirrorCase {
  float rotationY;
  float scaleX;
  bool mirrored;
};

TEST_F(RenderTest, TurningHalfwayAboutTheUpAxisMirrorsTheArt) {
  const MirrorCase cases[] = {{0, 1, false},      {180, 1, true}, {-180, 1, true},
                              {90 + 45, 1, true}, {0, -1, true},  {180, -1, false}};
  for (const MirrorCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "rotation " << c.rotationY << " scale " << c.scaleX);
    MakeCamera(4.8f);
    SpriteRenderer* r = MakeSprite("red_blue", {0, 0, 0});
    r->GetTransform().SetRotationY(c.rotationY);
    r->GetTransform().SetLocalScale({c.scaleX, 1, 1});
    Frame f = Shot();
    // The square covers x 220..320; its left half is red unless mirrored.
    EXPECT_TRUE(Near(f.At(240, 480), c.mirrored ? kBlue : kRed)) << f.At(240, 480);
    EXPECT_TRUE(Near(f.At(300, 480), c.mirrored ? kRed : kBlue)) << f.At(300, 480);
    Engine::Shutdown();
  }
}

TEST_F(RenderTest, SortingOrderDecidesWhatIsOnTopAndTheTintAppliesWithAlpha) {
  MakeCamera(4.8f);
  SpriteRenderer* top = MakeSprite("white_square", {0, 0, 0}, 5);
  MakeSprite("red_square", {0.5f, 0, 0}, 1);  // made later but drawn below
  SpriteRenderer* faded = MakeSprite("white_square", {0, 2, 0}, 0);
  top->color = Color{0, 1, 0, 1};
  faded->color = Color{1, 1, 1, 0.5f};
  Frame f = Shot();
  EXPECT_TRUE(Near(f.At(300, 480), kGreen)) << f.At(300, 480);           // overlap: the tinted white square
  EXPECT_TRUE(Near(f.At(350, 480), kRed)) << f.At(350, 480);             // the red one's uncovered part
  EXPECT_TRUE(Near(f.At(270, 280), {128, 128, 128})) << f.At(270, 280);  // half of white over black
}

TEST_F(RenderTest, CanvasesBehindTheWorldAndInFrontOfIt) {
  MakeCamera(4.8f);
  MakeSprite("red_square", {0, 0, 0});
  GameObject* back = GameObject::Create("Back");
  back->AddComponent<Canvas>([](Canvas& c) { c.sortingOrder = -1; });
  GameObject::Create("Fill", back)->AddComponent<Image>([](Image& i) {
    i.fillScreen = true;
    i.color = Color{0, 0, 1, 1};
  });
  GameObject* front = GameObject::Create("Front");
  front->AddComponent<Canvas>();
  // 1080 x 1920 design on 540 x 960: half scale. A 100 x 100 design patch at the centre is 50 pixels.
  GameObject::Create("Patch", front)->AddComponent<Image>([](Image& i) {
    i.size = {100, 100};
    i.color = Color{0, 1, 0, 1};
  });
  Frame f = Shot();
  EXPECT_TRUE(Near(f.At(20, 20), kBlue)) << f.At(20, 20);       // the back canvas fills the screen
  EXPECT_TRUE(Near(f.At(230, 480), kRed)) << f.At(230, 480);    // the sprite over it
  EXPECT_TRUE(Near(f.At(270, 480), kGreen)) << f.At(270, 480);  // the front canvas over the sprite
  EXPECT_TRUE(Near(f.At(300, 480), kRed)) << f.At(300, 480);
}

TEST_F(RenderTest, ImageSpriteFollowsTheCanvasScaleAndKeepsItsAspectWhenAsked) {
  MakeCamera(4.8f);
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* o = GameObject::Create("Bar", canvas);
  o->GetTransform().SetLocalPosition({0, 400, 0});  // design y up: 200 screen pixels above the centre
  o->AddComponent<Image>([](Image& i) {
    i.sprite = Assets::GetSprite("wide_bar");
    i.size = {400, 400};
    i.preserveAspect = true;
  });
  Frame f = Shot();
  // 400 x 100 art fitted into 400 x 400 design: 200 x 50 pixels centred on (270, 280).
  EXPECT_TRUE(Near(f.At(175, 260), kGreen)) << f.At(175, 260);
  EXPECT_TRUE(Near(f.At(365, 300), kGreen)) << f.At(365, 300);
  EXPECT_TRUE(Near(f.At(270, 250), kBlack)) << f.At(270, 250);
  EXPECT_TRUE(Near(f.At(270, 310), kBlack)) << f.At(270, 310);
}

TEST_F(RenderTest, LabelDrawsCyrillicText) {
  MakeCamera(4.8f);
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  Text* label = GameObject::Create("Label", canvas)->AddComponent<Text>([](Text& t) {
    t.text = "Новый рекорд!!!";
    t.size = {1000, 200};
    t.fontSize = 80;
  });
  // The label covers design x -500..500, y -100..100: screen 20..520 x 430..530.
  Frame empty;
  label->text = "";
  empty = Shot();
  EXPECT_EQ(empty.CountDifferent(0, 0, 540, 960, kBlack), 0);
  label->text = "Новый рекорд!!!";
  Frame f = Shot();
  int inside = f.CountDifferent(20, 430, 520, 530, kBlack);
  EXPECT_GT(inside, 1500);
  EXPECT_EQ(f.CountDifferent(0, 0, 540, 420, kBlack), 0);
  EXPECT_EQ(f.CountDifferent(0, 540, 540, 960, kBlack), 0);

  // DejaVu Sans has every glyph: no box stands in for a missing one.
  std::string error;
  TTF_Font* font = TTF_OpenFont(TextRenderer::FontPath(false).c_str(), 40);
  ASSERT_NE(font, nullptr);
  for (Uint32 cp : {0x41Du, 0x43Eu, 0x432u, 0x44Bu, 0x439u, 0x440u, 0x435u, 0x43Au, 0x434u})
    EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << std::hex << cp;
  TTF_CloseFont(font);
}

TEST_F(RenderTest, TextWrapsInsideItsRectangleAndBreaksAtLineFeeds) {
  MakeCamera(4.8f);
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  Text* label = GameObject::Create("Label", canvas)->AddComponent<Text>([](Text& t) {
    t.text = "one two three four five six seven eight";
    t.size = {400, 800};
    t.fontSize = 60;
    t.verticalAlign = TextVerticalAlign::Top;
    t.align = TextAlign::Left;
  });
  // Design x -200..200 is screen 170..370; the label's top is at y 280.
  Frame wrapped = Shot();
  EXPECT_EQ(wrapped.CountDifferent(0, 0, 168, 960, kBlack), 0);
  EXPECT_EQ(wrapped.CountDifferent(372, 0, 540, 960, kBlack), 0);
  int lines = 0;
  for (int band = 280; band < 680; band += 35) lines += wrapped.CountDifferent(170, band, 370, band + 35, kBlack) > 0;
  EXPECT_GE(lines, 4);

  label->text = "top\n\nbottom";
  label->wrap = false;
  Frame feeds = Shot();
  // Three lines of about 35 pixels: text, an empty line, text.
  EXPECT_GT(feeds.CountDifferent(170, 280, 370, 315, kBlack), 0);
  EXPECT_EQ(feeds.CountDifferent(170, 322, 370, 346, kBlack), 0);
  EXPECT_GT(feeds.CountDifferent(170, 350, 370, 390, kBlack), 0);
}

// A word too long for its box at the label's size is drawn smaller, whole, inside the box.
TEST_F(RenderTest, TooLongALabelShrinksToFitItsBoxWithoutBreakingItsWord) {
  MakeCamera(4.8f);
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  Text* label = GameObject::Create("Label", canvas)->AddComponent<Text>([](Text& t) {
    t.text = "ПРОДОЛЖИТЬ?";
    t.size = {300, 100};
    t.fontSize = 80;
    t.bold = true;
  });
  // Design x -150..150, y -50..50: screen 195..345 x 455..505.
  Frame f = Shot();
  EXPECT_GT(f.CountDifferent(195, 455, 345, 505, kBlack), 300);
  EXPECT_EQ(f.CountDifferent(0, 0, 540, 454, kBlack), 0);
  EXPECT_EQ(f.CountDifferent(0, 506, 540, 960, kBlack), 0);
  EXPECT_EQ(f.CountDifferent(0, 0, 194, 960, kBlack), 0);
  EXPECT_EQ(f.CountDifferent(346, 0, 540, 960, kBlack), 0);
  EXPECT_EQ(label->drawn.lines, std::vector<std::string>{"ПРОДОЛЖИТЬ?"});
  EXPECT_LT(label->drawn.fontSize, 80.0f);
  // Below the minimum (half its size) only as far as the word needs, never under half of that.
  EXPECT_GE(label->drawn.fontSize, 20.0f);

  // Without fitting it keeps its size and, too wide, is cut inside the word.
  label->bestFit = false;
  Shot();
  EXPECT_EQ(label->drawn.fontSize, 80.0f);
  EXPECT_GT(label->drawn.lines.size(), 1u);
}

// Labels drawn at many sizes (a window being resized) do not keep every size's font open.
TEST_F(RenderTest, FontsOfSizesNoLongerDrawnAreClosed) {
  MakeCamera(4.8f);
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  Text* label = GameObject::Create("Label", canvas)->AddComponent<Text>([](Text& t) {
    t.text = "Score";
    t.size = {1000, 400};
  });
  for (int size = 20; size < 220; size += 2) {
    label->fontSize = static_cast<float>(size);
    Run(1);
  }
  EXPECT_GT(backend->Scene().Texts().OpenFonts(), 50u);
  Run(200);
  EXPECT_LE(backend->Scene().Texts().OpenFonts(), 3u);
}

TEST_F(RenderTest, SvgIsRasterisedAtTheSizeOnScreenAndAgainOnlyWhenThatChangesMuch) {
  MakeCamera(4.8f);
  SpriteRenderer* r = MakeSprite("red_square", {0, 0, 0});
  Run(1);
  SpriteTextures& textures = backend->Scene().Sprites();
  EXPECT_EQ(textures.LoadCount(), 1);
  r->GetTransform().SetLocalScale({1.05f, 1.05f, 1});
  Run(1);
  EXPECT_EQ(textures.LoadCount(), 1);  // a few pixels more: the same texture
  r->GetTransform().SetLocalScale({4, 4, 1});
  Run(1);
  EXPECT_EQ(textures.LoadCount(), 2);  // four times larger: rasterised again, crisp

  int w = 0, h = 0;
  SDL_QueryTexture(textures.Get(*r->sprite, 400, 400), nullptr, nullptr, &w, &h);
  EXPECT_GE(w, 400);
  EXPECT_LT(w, 400 * 1.19 + 1);
  EXPECT_EQ(w, h);
}

TEST_F(RenderTest, ScreenshotIsAJpegOfTheScreenSizeShowingTheLastPresentedFrame) {
  EXPECT_FALSE(Application::CaptureScreenshot(dir.File("none.jpg")));  // nothing presented yet
  MakeCamera(4.8f);
  SpriteRenderer* r = MakeSprite("red_square", {0, 0, 0});
  Run(1);
  // The sprite moves during the next frame's update, before that frame is drawn: a capture
  // requested then shows the frame the player saw.
  r->GetTransform().SetPosition({-2, 0, 0});
  std::string path = dir.File("shot.jpg");
  ASSERT_TRUE(Application::CaptureScreenshot(path));
  Frame saved;
  std::string error;
  ASSERT_TRUE(LoadImageFile(path, saved, error)) << error;
  EXPECT_EQ(saved.width, 540);
  EXPECT_EQ(saved.height, 960);
  EXPECT_TRUE(Near(saved.At(270, 480), kRed, 24)) << saved.At(270, 480);
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  unsigned char magic[3] = {};
  EXPECT_EQ(std::fread(magic, 1, 3, file), 3u);
  std::fclose(file);
  EXPECT_EQ(magic[0], 0xFF);
  EXPECT_EQ(magic[1], 0xD8);
  EXPECT_EQ(magic[2], 0xFF);
  EXPECT_FALSE(Application::CaptureScreenshot(dir.File("no/such/folder/shot.jpg")));
}

// A full disk, stood for by a file size limit: the save fails, says so, and keeps the screenshot
// already there whole (not a short or empty file renamed over it), with no temporary file left.
TEST_F(RenderTest, ScreenshotThatCannotBeWrittenWhollyKeepsThePreviousFile) {
  MakeCamera(4.8f);
  MakeSprite("red_square", {0, 0, 0});
  Run(1);
  const std::string path = dir.File("shot.jpg");
  ASSERT_TRUE(Application::CaptureScreenshot(path));
  std::ifstream in(path, std::ios::binary);
  const std::string before((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(before.size(), 2000u);
  Run(1);

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto previousHandler = signal(SIGXFSZ, SIG_IGN);
  bool ok = true;
  log.Clear();
  for (rlim_t room : {rlim_t{0}, rlim_t{1000}}) {
    rlimit limit{room, saved.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    ok = ok && !Application::CaptureScreenshot(path);
    setrlimit(RLIMIT_FSIZE, &saved);
  }
  EXPECT_EQ(log.Count(LogLevel::Error, "Screenshot"), 2);
  signal(SIGXFSZ, previousHandler);
  EXPECT_TRUE(ok) << "a save on a full disk reported success";
  std::ifstream after(path, std::ios::binary);
  EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(after)), {}) == before)
      << "the previous screenshot was changed";
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_EQ(entry.path().filename().string().find("shot.jpg.tmp"), std::string::npos) << entry.path();
  Frame saved2;
  std::string error;
  EXPECT_TRUE(LoadImageFile(path, saved2, error)) << error;
}

// The writer works behind the frame: every file handed to it is whole once Wait says so, one it
// cannot write is reported and holds up none of the others, and going away finishes its work.
TEST_F(RenderTest, ScreenshotWriterCompletesWhatItWasHandedEvenAsItGoes) {
  const std::vector<std::uint8_t> grey(64 * 48 * 3, 128);
  const std::string missing = dir.File("no/such/folder/shot.jpg");
  std::vector<std::string> written;
  log.Clear();
  {
    ScreenshotWriter writer;
    for (int i = 0; i < 3; ++i) {
      written.push_back(dir.File("shot" + std::to_string(i) + ".jpg"));
      writer.Queue(
          grey, 64, 48,
          i == 1 ? std::vector<std::string>{missing, written.back()} : std::vector<std::string>{written.back()});
    }
    ASSERT_TRUE(writer.Wait(10));
    EXPECT_FALSE(writer.Busy());
    writer.Queue(grey, 64, 48, {dir.File("last.jpg")});  // still queued as the writer goes
  }
  written.push_back(dir.File("last.jpg"));
  for (const auto& path : written) {
    Frame saved;
    std::string error;
    EXPECT_TRUE(LoadImageFile(path, saved, error)) << path << ": " << error;
    EXPECT_EQ(saved.width, 64);
  }
  EXPECT_EQ(log.Count(LogLevel::Error, "Screenshot"), 1);
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// The game switches its results panel on and asks for the screenshot in the same update: the
// picture must show the panel, so a capture asked during a frame is saved after that frame.
struct ShowAndCapture : Component {
  SpriteRenderer* target = nullptr;
  std::string path;
  bool requested = false;
  void Update() override {
    if (path.empty() || requested) return;
    requested = true;
    target->GetGameObject().SetActive(true);
    Application::CaptureScreenshot(path);
  }
};

TEST_F(RenderTest, CaptureAskedDuringAFrameShowsWhatThatFrameSwitchedOn) {
  MakeCamera(4.8f);
  SpriteRenderer* r = MakeSprite("red_square", {0, 0, 0});
  r->GetGameObject().SetActive(false);
  Run(1);
  std::string path = dir.File("panel.jpg");
  GameObject::Create("capturer")->AddComponent<ShowAndCapture>([&](ShowAndCapture& c) {
    c.target = r;
    c.path = path;
  });
  Run(2);
  // Read back with that frame, written by a worker: complete once the wait says so.
  ASSERT_TRUE(Application::WaitForScreenshots(10));
  Frame saved;
  std::string error;
  ASSERT_TRUE(LoadImageFile(path, saved, error)) << error;
  EXPECT_TRUE(Near(saved.At(270, 480), kRed, 24)) << saved.At(270, 480);
}

// A canvas over everything that no capture shows (an ad, the share chooser), all blue.
GameObject* MakeBlueOverlay() {
  GameObject* overlay = GameObject::Create("overlay");
  overlay->AddComponent<Canvas>([](Canvas& c) {
    c.sortingOrder = 1000;
    c.overlay = true;
  });
  GameObject::Create("cover", overlay)->AddComponent<Image>([](Image& i) {
    i.fillScreen = true;
    i.color = {0, 0, 1, 1};
  });
  return overlay;
}

TEST_F(RenderTest, CaptureLeavesOverlaysOutAndTheWindowKeepsShowingThem) {
  MakeCamera(4.8f);
  MakeSprite("red_square", {0, 0, 0});
  MakeBlueOverlay();
  Run(1);
  std::string path = dir.File("under.jpg");
  GameObject::Create("capturer")->AddComponent<ShowAndCapture>([&](ShowAndCapture& c) {
    c.target = MakeSprite("red_square", {0, 0, 0});
    c.path = path;
  });
  Frame shown = Shot();
  EXPECT_TRUE(Near(shown.At(270, 480), {0, 0, 255}, 24)) << shown.At(270, 480);
  ASSERT_TRUE(Application::WaitForScreenshots(10));
  Frame saved;
  std::string error;
  ASSERT_TRUE(LoadImageFile(path, saved, error)) << error;
  EXPECT_TRUE(Near(saved.At(270, 480), kRed, 24)) << saved.At(270, 480);
}

// Shows its target and asks for a capture in one frame, then hides it again in the next.
struct ShowCaptureHide : Component {
  SpriteRenderer* target = nullptr;
  std::string path;
  int frames = 0;
  void Update() override {
    if (++frames == 1) {
      target->GetGameObject().SetActive(true);
      Application::CaptureScreenshot(path);
    } else if (frames == 2) {
      target->GetGameObject().SetActive(false);
    }
  }
};

TEST_F(RenderTest, ACaptureUnderAnOverlayIsTheFrameItWasAskedInWhateverTheNextFrameChanges) {
  // The capture under an ad is read back after its frame: neither the next frame's step nor a
  // wait for the file before that frame may get anything but the picture of the frame it was
  // asked in.
  MakeCamera(4.8f);
  MakeBlueOverlay();
  Run(2);
  for (bool waitBeforeNextFrame : {true, false}) {
    SCOPED_TRACE(waitBeforeNextFrame ? "waited for before the next frame" : "after the next frame");
    SpriteRenderer* red = MakeSprite("red_square", {0, 0, 0});
    red->GetGameObject().SetActive(false);
    Run(1);
    std::string path = dir.File(waitBeforeNextFrame ? "waited.jpg" : "later.jpg");
    GameObject* capturer = GameObject::Create("capturer");
    capturer->AddComponent<ShowCaptureHide>([&](ShowCaptureHide& c) {
      c.target = red;
      c.path = path;
    });
    Run(1);
    if (waitBeforeNextFrame) {
      ASSERT_TRUE(Application::WaitForScreenshots(10));
    }
    Frame shown = Shot();
    EXPECT_FALSE(red->GetGameObject().ActiveSelf());
    EXPECT_TRUE(Near(shown.At(270, 480), kBlue, 24)) << shown.At(270, 480);
    ASSERT_TRUE(Application::WaitForScreenshots(10));
    Frame saved;
    std::string error;
    ASSERT_TRUE(LoadImageFile(path, saved, error)) << error;
    EXPECT_TRUE(Near(saved.At(270, 480), kRed, 24)) << saved.At(270, 480);
    EXPECT_TRUE(Near(saved.At(10, 10), kBlack, 24)) << saved.At(10, 10);
    GameObject::Destroy(capturer);
    GameObject::Destroy(&red->GetGameObject());
    Run(1);
  }
}

TEST_F(RenderTest, ARunDrawnOnlyForCapturesSavesTheGameUnderAnOverlayWithoutShowingIt) {
  // A fast headless run: the capture must be the same picture as a drawn run's (the game, the
  // overlay left out), while frames nobody sees are neither presented nor kept as layers.
  backend->SetDrawOnlyForCaptures(true);
  MakeCamera(4.8f);
  MakeSprite("red_square", {0, 0, 0});
  GameObject* overlay = MakeBlueOverlay();
  Run(2);
  EXPECT_EQ(backend->PresentedFrames(), 0);
  struct Case {
    bool overlay;
    long long presentedAfter;
  };
  // Without an overlay the capture reads the frame it presents.
  const Case cases[] = {{true, 0}, {false, 1}, {true, 1}};
  int n = 0;
  for (const Case& c : cases) {
    overlay->SetActive(c.overlay);
    std::string path = dir.File("fast" + std::to_string(n++) + ".jpg");
    GameObject::Create("capturer")->AddComponent<ShowAndCapture>([&](ShowAndCapture& s) {
      s.target = MakeSprite("red_square", {0, 0, 0});
      s.path = path;
    });
    Run(2);
    EXPECT_EQ(backend->PresentedFrames(), c.presentedAfter) << path;
    ASSERT_TRUE(Application::WaitForScreenshots(10));
    Frame saved;
    std::string error;
    ASSERT_TRUE(LoadImageFile(path, saved, error)) << error;
    EXPECT_TRUE(Near(saved.At(270, 480), kRed, 24)) << path << " " << saved.At(270, 480);
    EXPECT_TRUE(Near(saved.At(10, 10), kBlack, 24)) << path << " " << saved.At(10, 10);
  }
  EXPECT_EQ(backend->Scene().Layers().LayersMade(), 0);
}

struct SnapCase {
  SDL_FRect in;
  SDL_FRect out;
};

TEST(SnapToPixelsTest, EdgesGoToTheNearestWholePixelAndNeighboursStillTouch) {
  const SnapCase cases[] = {
      {{10.2f, 20.7f, 1499.99988f, 999.999939f}, {10, 21, 1500, 1000}},  // a hair under whole sizes
      {{0, 100.4f, 50, 100.4f}, {0, 100, 50, 101}},                      // stacked: this one's bottom...
      {{0, 200.8f, 50, 100.4f}, {0, 201, 50, 100}},                      // ...is the next one's top
      {{5.1f, 5.1f, 0.3f, 0.2f}, {5, 5, 1, 1}},                          // thinner than a pixel
      {{-0.6f, -10.5f, 3, 3}, {-1, -11, 3, 3}},
  };
  for (const SnapCase& c : cases) {
    SDL_FRect r = SnapToPixels(c.in);
    EXPECT_EQ(r.x, c.out.x) << c.in.x;
    EXPECT_EQ(r.y, c.out.y) << c.in.y;
    EXPECT_EQ(r.w, c.out.w) << c.in.w;
    EXPECT_EQ(r.h, c.out.h) << c.in.h;
  }
}

TEST_F(RenderTest, SpritesAreDrawnOnWholePixels) {
  MakeCamera(4.7f);  // 102.13 pixels a unit
  MakeSprite("red_square", {0.013f, -0.021f, 0});
  Run(1);
  int copies = 0;
  for (const DrawCommand& c : backend->Scene().List().Commands()) {
    if (c.kind != DrawCommand::Kind::Copy) continue;
    ++copies;
    for (float v : {c.rect.x, c.rect.y, c.rect.w, c.rect.h}) EXPECT_EQ(v, std::round(v)) << v;
  }
  EXPECT_EQ(copies, 1);
}

TEST_F(RenderTest, AStillPictureIsPresentedOnceAndEveryChangeAtOnce) {
  MakeCamera(4.8f);
  SpriteRenderer* r = MakeSprite("white_square", {0, 0, 0});
  Run(1);
  EXPECT_EQ(backend->PresentedFrames(), 1);
  Run(10);
  EXPECT_EQ(backend->PresentedFrames(), 1);
  EXPECT_EQ(backend->UnchangedFrames(), 10);
  EXPECT_TRUE(Near(Shot().At(270, 480), kWhite, 24));  // the screen still holds it

  r->color = {0, 0, 1, 1};
  Run(1);
  EXPECT_EQ(backend->PresentedFrames(), 2);
  EXPECT_TRUE(Near(Shot().At(270, 480), kBlue, 24)) << Shot().At(270, 480);
  r->GetTransform().SetPosition({-2, 0, 0});
  Run(1);
  EXPECT_EQ(backend->PresentedFrames(), 3);
  Frame moved = Shot();
  EXPECT_TRUE(Near(moved.At(270, 480), kBlack, 24));
  EXPECT_TRUE(Near(moved.At(70, 480), kBlue, 24));

  // Uncovered (or shown again), the window is drawn again though nothing changed.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_EXPOSED;
  SDL_PushEvent(&e);
  Run(1);
  EXPECT_EQ(backend->PresentedFrames(), 4);
}

TEST_F(RenderTest, ArtNoLongerDrawnIsKeptWithinItsBudgetOnly) {
  MakeCamera(4.8f);
  SpriteRenderer* red = MakeSprite("red_square", {-2, 0, 0});
  SpriteRenderer* white = MakeSprite("white_square", {2, 0, 0});
  Run(1);
  SpriteTextures& textures = backend->Scene().Sprites();
  ASSERT_EQ(textures.TextureCount(), 2u);
  textures.SetUnusedBudget(60000);  // one 100 x 100 texture (40,000 bytes), not two
  white->GetGameObject().SetActive(false);
  Run(3);
  EXPECT_EQ(textures.TextureCount(), 2u);  // within the budget: kept
  red->GetGameObject().SetActive(false);
  Run(1);
  EXPECT_EQ(textures.TextureCount(), 1u);  // the one unused longer went
  long long loads = textures.LoadCount();
  red->GetGameObject().SetActive(true);
  Run(1);
  EXPECT_EQ(textures.LoadCount(), loads);  // the one kept came back without loading
  white->GetGameObject().SetActive(true);
  Run(1);
  EXPECT_EQ(textures.LoadCount(), loads + 1);
}

// Art the scene holds hidden (a results panel) is rasterised by the workers once named, drawn
// from that picture when it shows (the texture the same as one made in the frame), and kept,
// however long unused, while the scene holds it.
TEST_F(RenderTest, HiddenArtIsMadeAheadAndKeptWhileTheSceneHoldsIt) {
  MakeCamera(4.8f);
  MakeSprite("white_square", {2, 0, 0});
  SpriteRenderer* red = MakeSprite("red_square", {-2, 0, 0});
  red->GetGameObject().SetActive(false);
  Run(1);
  SpriteTextures& textures = backend->Scene().Sprites();
  textures.SetUnusedBudget(0);
  const long long loads = textures.LoadCount();
  backend->Scene().PrefetchScene();
  textures.WaitForPrefetch();
  EXPECT_EQ(textures.PrefetchedCount(), 1u);
  EXPECT_EQ(textures.LoadCount(), loads);  // a picture, not yet a texture
  textures.MakeAhead(std::chrono::steady_clock::now());
  EXPECT_EQ(textures.LoadCount(), loads);  // no time left in the frame
  textures.MakeAhead(std::chrono::steady_clock::now() + std::chrono::seconds(10));
  EXPECT_EQ(textures.LoadCount(), loads + 1);  // the texture, made before the frame that shows it
  EXPECT_EQ(textures.PrefetchedCount(), 1u);

  red->GetGameObject().SetActive(true);
  Frame shown = Shot();
  EXPECT_EQ(textures.PrefetchedCount(), 0u);
  EXPECT_EQ(textures.LoadCount(), loads + 1);
  EXPECT_TRUE(Near(shown.At(270 - 200, 480), kRed, 24)) << shown.At(270 - 200, 480);
  std::string path;
  int made[2][2] = {};
  for (const DrawCommand& c : backend->Scene().List().Commands())
    if (c.kind == DrawCommand::Kind::Copy && textures.Find(c.texture, path, made[0][0], made[0][1]))
      std::swap(made[0], made[1]);
  EXPECT_EQ(made[0][0], made[1][0]);
  EXPECT_EQ(made[0][1], made[1][1]);

  red->GetGameObject().SetActive(false);
  Run(400);  // well past the age unused art is kept for
  EXPECT_EQ(textures.TextureCount(), 2u);
  GameObject::Destroy(&red->GetGameObject());
  Run(61);  // the next round no longer names it
  EXPECT_EQ(textures.TextureCount(), 1u);
}

// Named at two sizes close enough that the larger picture is drawn for both (as a texture is
// reused), the art is rasterised once ahead: a second picture would never be taken.
TEST_F(RenderTest, ArtNamedAtTwoCloseSizesIsMadeAheadOnce) {
  MakeCamera(4.8f);
  SpriteRenderer* large = MakeSprite("red_square", {-2, 0, 0});
  SpriteRenderer* small = MakeSprite("red_square", {2, 0, 0});
  large->GetGameObject().GetTransform().SetLocalScale({1.2f, 1.2f, 1});
  large->GetGameObject().SetActive(false);
  small->GetGameObject().SetActive(false);
  Run(1);
  SpriteTextures& textures = backend->Scene().Sprites();
  const long long loads = textures.LoadCount();
  backend->Scene().PrefetchScene();
  EXPECT_EQ(textures.PrefetchedCount(), 1u);
  large->GetGameObject().SetActive(true);
  small->GetGameObject().SetActive(true);
  Frame shown = Shot();
  EXPECT_EQ(textures.PrefetchedCount(), 0u);
  EXPECT_EQ(textures.LoadCount(), loads + 1);
  EXPECT_TRUE(Near(shown.At(270 - 200, 480), kRed, 24)) << shown.At(270 - 200, 480);
  EXPECT_TRUE(Near(shown.At(270 + 200, 480), kRed, 24)) << shown.At(270 + 200, 480);
}

// The first frame hands what it shows to the workers as well (it draws the same picture) and
// nothing it hides: that waits for the rounds of the frames after it.
TEST_F(RenderTest, TheFirstFrameMakesAheadOnlyWhatItShows) {
  MakeCamera(4.8f);
  MakeSprite("white_square", {2, 0, 0});
  SpriteRenderer* red = MakeSprite("red_square", {-2, 0, 0});
  red->GetGameObject().SetActive(false);
  SpriteTextures& textures = backend->Scene().Sprites();
  Frame first = Shot();
  EXPECT_TRUE(Near(first.At(270 + 200, 480), kWhite, 24)) << first.At(270 + 200, 480);
  EXPECT_TRUE(Near(first.At(270 - 200, 480), kBlack, 24)) << first.At(270 - 200, 480);
  EXPECT_EQ(textures.LoadCount(), 1);
  EXPECT_EQ(textures.PrefetchedCount(), 0u);
}

// Once the process is to end, nothing more is rasterised ahead (no file read while the game
// shuts down), and what a last frame draws still comes out, made in the frame.
TEST_F(RenderTest, NoArtIsMadeAheadOnceTheProcessIsToEnd) {
  MakeCamera(4.8f);
  SpriteRenderer* red = MakeSprite("red_square", {0, 0, 0});
  red->GetGameObject().SetActive(false);
  Run(1);
  SpriteTextures& textures = backend->Scene().Sprites();
  textures.LeaveWorkersToExit();
  backend->Scene().PrefetchScene();
  EXPECT_EQ(textures.PrefetchedCount(), 0u);
  red->GetGameObject().SetActive(true);
  Frame shown = Shot();
  EXPECT_TRUE(Near(shown.At(270, 480), kRed, 24)) << shown.At(270, 480);
}

// A sprite an animation grows is rasterised once, at the largest size the animation reaches,
// not at every size it passes through.
TEST_F(RenderTest, AnAnimatedSizeIsRasterisedOnceAtItsLargest) {
  MakeCamera(4.8f);
  SpriteRenderer* red = MakeSprite("red_square", {0, 0, 0});
  GameObject& o = red->GetGameObject();
  o.GetTransform().SetLocalScale({0.2f, 0.2f, 1});
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "grow";
  clip->length = 0.25f;
  for (AnimProperty p : {AnimProperty::ScaleX, AnimProperty::ScaleY})
    clip->curves.push_back({"", p, {{0, 0.2f}, {0.2f, 3.2f}, {0.25f, 3.0f}}});
  Run(1);
  SpriteTextures& textures = backend->Scene().Sprites();
  const long long loads = textures.LoadCount();
  o.AddComponent<Animator>([&](Animator& a) { a.states = {clip}; });
  backend->Scene().PrefetchScene();
  o.GetComponent<Animator>()->Play("grow");
  Run(30);
  EXPECT_LE(textures.LoadCount(), loads + 1);
  EXPECT_NEAR(o.GetTransform().LocalScale().x, 3.0f, 1e-4f);
}

// A squash and stretch grows one axis while it shrinks the other. Art is made ahead at the
// largest each axis reaches, the same size whatever moment of the motion the scene is looked at
// in: pictures of other sizes would be made and thrown away all through the motion.
TEST_F(RenderTest, ASquashAndStretchIsMadeAheadAtOneSizeAtEveryMoment) {
  MakeCamera(4.8f);
  SpriteRenderer* red = MakeSprite("red_square", {0, 0, 0});
  GameObject& o = red->GetGameObject();
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "hop";
  clip->length = 0.5f;
  clip->loop = true;
  clip->curves.push_back({"", AnimProperty::ScaleX, {{0, 0.6f}, {0.25f, 1.6f}, {0.5f, 0.6f}}});
  clip->curves.push_back({"", AnimProperty::ScaleY, {{0, 1.6f}, {0.25f, 0.6f}, {0.5f, 1.6f}}});
  Run(1);
  SpriteTextures& textures = backend->Scene().Sprites();
  o.AddComponent<Animator>([&](Animator& a) { a.states = {clip}; });
  o.GetComponent<Animator>()->Play("hop");
  Run(1);
  const long long loads = textures.LoadCount();
  for (int moment = 0; moment < 12; ++moment) {
    Run(moment % 5 + 1);  // a different moment of the motion each time
    backend->Scene().PrefetchScene();
    textures.WaitForPrefetch();
    Run(1);  // makes textures of finished pictures ahead
  }
  EXPECT_LE(textures.LoadCount(), loads + 2);
}

// Art with no see-through pixel is drawn without blending at full alpha, and still blends when
// drawn see-through; art with see-through pixels always blends.
TEST_F(RenderTest, OpaqueArtIsCopiedAndStillFadesWhenDrawnSeeThrough) {
  Camera* camera = MakeCamera(4.8f);
  camera->backgroundColor = Color::White();
  SpriteRenderer* square = MakeSprite("red_square", {-2, 0, 0});
  SpriteRenderer* dot = MakeSprite("red_dot", {2, 0, 0});
  Run(1);
  SpriteTextures& textures = backend->Scene().Sprites();
  SDL_Texture* squareTexture = textures.Get(*square->sprite, 100, 100);
  SDL_Texture* dotTexture = textures.Get(*dot->sprite, 100, 100);
  EXPECT_TRUE(IsOpaque(squareTexture));
  EXPECT_FALSE(IsOpaque(dotTexture));
  struct Case {
    float alpha;
    Rgb square, dotCorner;
  };
  for (const Case& k : {Case{1.0f, kRed, kWhite}, Case{0.5f, {255, 128, 128}, kWhite}}) {
    SCOPED_TRACE(k.alpha);
    square->color.a = k.alpha;
    dot->color.a = k.alpha;
    Frame f = Shot();
    EXPECT_TRUE(Near(f.At(270 - 200, 480), k.square, 24)) << f.At(270 - 200, 480);
    EXPECT_TRUE(Near(f.At(270 + 200 - 45, 480 - 45), k.dotCorner, 24)) << f.At(270 + 200 - 45, 480 - 45);
  }
}

// A window beyond the cap on a side is drawn at a size within it, in the window's shape: the
// engine lays out for that size, and the capture holds that picture.
class HugeWindowTest : public SdlTest {
  void Configure(SdlBackend::Options& options) override {
    options.width = 8200;
    options.height = 200;
  }
};

TEST_F(HugeWindowTest, IsDrawnWithinTheCapInItsShape) {
  MakeCamera(1.0f);  // 100 pixels a unit over the drawn 100 pixels of height
  MakeSprite("red_square", {0, 0, 0});
  Frame shot = Shot();
  EXPECT_EQ(backend->PixelWidth(), 4096);
  EXPECT_EQ(backend->PixelHeight(), 100);
  EXPECT_EQ(Application::ScreenWidth(), 4096);
  EXPECT_EQ(shot.width, 4096);
  EXPECT_EQ(shot.height, 100);
  EXPECT_TRUE(Near(shot.At(2048, 50), kRed, 24)) << shot.At(2048, 50);
  EXPECT_TRUE(Near(shot.At(100, 50), {0, 0, 0}, 24)) << shot.At(100, 50);
}

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
long ResidentBytes() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// Over many games textures come and go by the hundred; what they held must leave the process
// with them, or resident memory climbs game after game.
TEST_F(RenderTest, TexturesThatGoGiveTheirMemoryBackToTheSystem) {
  // Where a long run leaves glibc: after large blocks were freed it keeps blocks below their
  // size in its heap, and hands back free memory at the heap's top only beyond twice that.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  MakeCamera(9.6f);  // 50 pixels a unit: the largest square still fits the screen
  std::vector<GameObject*> art;
  long long bytes = 0;
  for (const char* name : {"red_square", "white_square"})
    for (float scale : {3.0f, 5.5f, 10.0f}) {  // far enough apart to be textures of their own
      SpriteRenderer* r = MakeSprite(name, {0, 0, 0});
      r->GetTransform().SetLocalScale({scale, scale, 1});
      art.push_back(&r->GetGameObject());
      bytes += static_cast<long long>(4 * (50 * scale) * (50 * scale));
    }
  Run(1);
  SpriteTextures& textures = backend->Scene().Sprites();
  ASSERT_EQ(textures.TextureCount(), art.size());
  long before = ResidentBytes();
  textures.SetUnusedBudget(0);
  for (GameObject* o : art) GameObject::Destroy(o);
  Run(2);
  long released = before - ResidentBytes();
  mallopt(M_MMAP_THRESHOLD, 128 << 10);
  mallopt(M_TRIM_THRESHOLD, 128 << 10);
  EXPECT_EQ(textures.TextureCount(), 0u);
  EXPECT_GT(released, bytes / 2) << "of " << bytes << " bytes of textures, " << released << " left the process";
}
#endif

}  // namespace
}  // namespace sdl_tests
