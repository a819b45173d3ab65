#pragma once
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/DrawListRecorder.hpp"
#include "engine/backend/sdl/FrameCapture.hpp"
#include "engine/backend/sdl/SceneRenderer.hpp"
#include "engine/backend/sdl/SdlAudio.hpp"
#include "engine/backend/sdl/SdlInput.hpp"
#include "engine/backend/sdl/SdlPlatform.hpp"
#include "engine/core/Host.hpp"

namespace engine {

// The SDL2 backend's frame loop: a window (or an offscreen surface) and its renderer, events into
// Input, Engine::Step, draw, present. What it drives has classes of its own: SceneRenderer (the
// draw list, sprites and text), FrameCapture (the presented frame kept for reading back, and
// screen captures), SdlAudio, SdlInput, SdlPlatform (the platform services) and
// DrawListRecorder (the draw calls written out for bench/).
// A window wider or taller than 4096 pixels is drawn at a size within that, in its shape, and
// scaled up to the window, so time and memory stay bounded; the engine, the input and captures
// see the drawn size.
class SdlBackend {
 public:
  struct Options {
    int width = 540;   // window size in points; offscreen: pixels
    int height = 960;
    bool offscreen = false;  // SDL's offscreen video driver with the software renderer
    bool vsync = true;
    std::string title = "Zobrin Run";
    // Empty: the ZOBRIN_DATA_DIR environment variable, else SDL's preference folder for the app,
    // which on Linux is $XDG_DATA_HOME/zobrin-run or ~/.local/share/zobrin-run.
    std::string dataPath;
    bool editor = false;
    bool audio = true;
    // The audio device opens in the frame after the first one shown, not before the first: a
    // game's start is the picture, and opening the device and loading the music cost it
    // milliseconds (a browser takes a tenth of a second to make its audio context, and plays
    // nothing before the player's first tap anyway). A loop started before then (the menu
    // music) starts when it opens, paused if the game paused it; a short sound is over. A run
    // that ends after one frame never opens it.
    bool audioAfterFirstFrame = Host::IsBrowserPage();
    // The host calls each frame when it is ready for one (a browser's animation frames): the
    // frame never waits or sleeps, where a blocked call would freeze the page.
    bool hostPacesFrames = false;
    // When set, every presented frame's draw calls are written there (SceneRenderer::DescribeList,
    // each frame after a "frame N" line; the fonts first as "font BOLD PATH"), for bench/.
    std::string drawListPath;
  };

  explicit SdlBackend(Options options);
  ~SdlBackend();
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // False, with Error() saying why, when SDL, the window, the renderer or the fonts failed.
  bool Ok() const { return _ok; }
  const std::string& Error() const { return _error; }

  // One frame: events, Engine::Step (with fixedDt, or the measured time when negative), then
  // draw and present unless the app is in the background. False once the app is quitting.
  bool RunFrame(float fixedDt = -1.0f);
  // Draws the engine's current state and presents it; false, presenting nothing, when the
  // picture is the one already on screen.
  bool DrawFrame();

  // Frames are drawn only when a screen capture waits for one (a fast headless run that nobody
  // watches); DrawFrame still draws on request.
  void SetDrawOnlyForCaptures(bool on);

  // The process ends as soon as this backend is gone (the desktop app's last step): closing
  // then leaves the audio device to the exit instead of waiting for SDL's mixing thread to
  // sleep out its buffers (SdlAudio::SilenceForExit), and, where the process ends with _Exit
  // (Host::ProcessEndsWithTheRun), the textures, renderer and window too; the store closes as
  // always. Ignored on Android and in the browser, where the process outlives the game's run.
  void SetProcessEndsAfter(bool ends) { _processEndsAfter = ends; }

  bool IsInBackground() const { return _background; }
  bool IsQuitRequested() const;
  // Also a quit not handled yet (a SIGTERM or SIGINT, which SDL turns into a quit event), for a
  // wait between frames; the event stays queued for the next frame.
  bool QuitPending() const;
  // Frames stepped after sleeping past a frame's time because nothing moved and nothing was
  // due (a still menu), counted by the frame that began the sleep.
  long long IdleSleeps() const { return _idleSleeps; }
  // Frames presented so far, and frames left unpresented because nothing on screen changed.
  long long PresentedFrames() const { return _presented; }
  long long UnchangedFrames() const { return _unchanged; }
  // Frames whose work (events, step, drawing, presenting, captures; not the wait for the next
  // frame) took longer than a 60 Hz frame, and the longest; the run's log says them at the end,
  // with the same count in the main thread's own CPU time.
  long long SlowFrames() const { return _slowFrames; }
  double WorstFrameMs() const { return _worstFrameMs; }
  // When the first frame was presented (meaningful once PresentedFrames() > 0).
  std::chrono::steady_clock::time_point FirstPresentTime() const { return _firstPresent; }
  // The last presented frame, for reading back and saving.
  FrameCapture& Capture() { return *_capture; }

  // True when a display can be used (on Linux: DISPLAY or WAYLAND_DISPLAY, or a video driver
  // chosen in SDL_VIDEODRIVER).
  static bool DisplayAvailable();

  // The size frames are drawn at (the window's, up to the cap).
  int PixelWidth() const { return _pixelWidth; }
  int PixelHeight() const { return _pixelHeight; }
  SDL_Renderer* Renderer() const { return _renderer; }
  SceneRenderer& Scene() { return *_scene; }
  SdlAudio& Audio() { return *_audio; }
  SdlInput& InputRouter() { return _input; }
  SdlPlatform& Platform() { return *_platform; }

 private:
  void PumpEvents();
  void HandleEvent(const SDL_Event& event);
  // The platform's capture: during a frame step, saved once that frame is presented.
  bool RequestCapture(const std::string& path);
  void SaveQueuedCaptures();
  bool Init();
  static std::string VideoDriver();
  std::string RendererName() const;
  void UpdatePixelSize();
  bool ResizeWindow(int width, int height);
  bool ShowsSameFrame() const;
  // The scene's end of frame (unused textures go), and the memory they held with them.
  void EndFrame();
  static void ReleaseFreeMemory();
  void CountFrameTime(std::chrono::steady_clock::time_point start, double startCpuMs);
  static double ThreadCpuMs();
  void WaitRestOfFrame(std::chrono::steady_clock::time_point start, bool wakeOnEvent);
  void InstallWaker();
  void StepEngine(float dt);
  void EnterBackground();
  void LeaveBackground();
  void OpenAudio();

  Options _options;
  bool _ok = false;
  bool _sdlStarted = false;
  bool _ttfStarted = false;
  std::string _error;
  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  bool _vsync = false;
  bool _offscreen = false;
  bool _softwareRenderer = false;
  // The size frames are drawn at (what the engine sees), and the window's own when larger.
  int _pixelWidth = 0;
  int _pixelHeight = 0;
  int _outputWidth = 0;
  int _outputHeight = 0;
  bool _capped = false;
  std::unique_ptr<SceneRenderer> _scene;
  std::unique_ptr<FrameCapture> _capture;
  std::unique_ptr<SdlAudio> _audio;
  SdlInput _input;
  std::shared_ptr<SdlPlatform> _platform;
  bool _background = false;
  bool _processEndsAfter = false;
  bool _drawOnlyForCaptures = false;
  long long _presented = 0;
  std::chrono::steady_clock::time_point _firstPresent;
  long long _unchanged = 0;
  long long _idleSleeps = 0;
  long long _slowFrames = 0;
  double _worstFrameMs = 0;
  long long _slowCpuFrames = 0;
  double _worstCpuFrameMs = 0;
  // Where the frame under way spends its time (milliseconds), for the log of a late frame.
  struct Phases {
    double eventsMs = 0;
    double stepMs = 0;
    double drawMs = 0;
    double presentMs = 0;
    double capturesMs = 0;
  };
  Phases _phases;
  // What the screen shows: the list of the last presented frame, at that size, while no
  // texture has been destroyed since and no window event asked for a redraw.
  DrawList _shown;
  std::unique_ptr<DrawListRecorder> _drawList;
  bool _shownValid = false;
  int _shownWidth = 0;
  int _shownHeight = 0;
  long long _shownGeneration = 0;
  bool _inStep = false;
  std::chrono::time_point<std::chrono::steady_clock, std::chrono::milliseconds> _lastFrame;
  bool _clockStarted = false;
  // Set while the loop sleeps past a frame (nothing on screen moves and nothing is due); the
  // next frame steps the time slept first.
  bool _sleptIdle = false;
  // A registered event that workers push to wake the loop, and whether one is queued.
  Uint32 _wakeEvent = 0;
  std::shared_ptr<std::atomic<bool>> _wakeQueued = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace engine
