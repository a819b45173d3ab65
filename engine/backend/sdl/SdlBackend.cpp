#include "engine/backend/sdl/SdlBackend.hpp"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/DurableWrites.hpp"
#include "engine/core/FrameSchedule.hpp"
#include "engine/Engine.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/prefs/PlayerPrefs.hpp"

namespace engine {
namespace {

constexpr auto kFrameBudget = std::chrono::microseconds(16667);
// Textures are made ahead only while a frame has taken less than this: one screen's worth
// (a few milliseconds) then still fits in the frame.
constexpr auto kMakeAheadUntil = std::chrono::milliseconds(8);
// A frame's time in the whole milliseconds of the frame clock.
constexpr long long kFrameMs = 17;
// The longest sleep of a still screen with nothing due: a safety net for what changes with time
// without saying so, at a cost of four steps a second.
constexpr auto kLongestSleep = std::chrono::milliseconds(250);
// The longest side drawn at full resolution (a 4K screen's); larger windows are drawn smaller
// and scaled up.
constexpr int kMaxDrawnSide = 4096;

double MsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

SdlBackend::SdlBackend(Options options) : _options(std::move(options)), _audio(std::make_unique<SdlAudio>()) {
  _ok = Init();
  if (!_ok) Log::Error("SDL backend: " + _error);
}

SdlBackend::~SdlBackend() {
#if !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
  // Art being rasterised ahead of need (tens of milliseconds for a large picture) is not waited
  // for, and what was queued is dropped before anything else shuts down: its file reads would
  // compete with the store's last writes.
  if (_processEndsAfter && _scene) _scene->Sprites().LeaveWorkersToExit();
#endif
  // A capture asked for is a file promised; its encoder needs SDL.
  if (_capture) _capture->FinishWrites();
  if (_ok) {
    char worst[32], worstCpu[32], last[48];
    std::snprintf(worst, sizeof worst, "%.1f", _worstFrameMs);
    std::snprintf(worstCpu, sizeof worstCpu, "%.1f", _worstCpuFrameMs);
    // The clock reading lets a bench time the exit from here, the end of the last frame, on.
    std::snprintf(last, sizeof last, "%.3f",
                  std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count());
    Log::Debug("SDL: " + std::to_string(_presented) + " frames presented, " + std::to_string(_unchanged) +
               " unchanged and not presented, " + std::to_string(_idleSleeps) +
               " sleeps with nothing due; " + std::to_string(_scene->Sprites().LoadCount()) +
               " sprite textures made; " + std::to_string(_scene->Layers().LayersMade()) + " layers made; " +
               std::to_string(_slowFrames) + " frames over 16.7 ms (worst " + worst + " ms), " +
               std::to_string(_slowCpuFrames) + " over 16.7 ms of the thread's CPU time (worst " + worstCpu +
               " ms); shutting down at steady clock " + last + " ms");
  }
#if defined(__ANDROID__)
  const bool leaveAudio = false;
#else
  const bool leaveAudio = !Host::IsBrowserPage() && _processEndsAfter && _audio->IsOpen();
#endif
  // Silenced first: the scene's sources stop as the engine shuts down, with nothing to play on.
  if (leaveAudio) _audio->SilenceForExit();
  Engine::Shutdown();
  PlayerPrefs::Close();
  AudioSource::SetOutput(nullptr);
  _audio.reset();
  _capture.reset();
  if (_processEndsAfter && Host::ProcessEndsWithTheRun()) {
    // The textures, surfaces and window go back with the address space an instant later, at
    // once: freeing them one by one only made the exit longer (SDL's quit with them).
    SceneRenderer* leftToExit = _scene.release();
    static_cast<void>(leftToExit);
  } else {
    _scene.reset();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    if (_ttfStarted) TTF_Quit();
    if (_sdlStarted) {
      if (SDL_IsTextInputActive()) SDL_StopTextInput();
      IMG_Quit();
      // SDL_Quit would close the audio device that was left open, and wait for it after all.
      if (leaveAudio) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      else SDL_Quit();
    }
  }
  Application::SetPlatform(nullptr);
  Application::SetEditor(false);
}

bool SdlBackend::DisplayAvailable() {
#if defined(__linux__) && !defined(__ANDROID__)
  return EnvSet("SDL_VIDEODRIVER") || EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
#else
  return true;
#endif
}

bool SdlBackend::Init() {
  // The mouse acts as one touch; touches make no mouse events (mouse events are ignored).
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // Android's: the back button comes as a key (Escape), the screen stays in portrait.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
  SDL_SetHint(SDL_HINT_APP_NAME, _options.title.c_str());
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (_options.offscreen) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  } else {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    _error = std::string("cannot start SDL video: ") + SDL_GetError();
    return false;
  }
  _sdlStarted = true;
  std::string driver = VideoDriver();
  _offscreen = _options.offscreen || driver == "offscreen" || driver == "dummy";
  // Offscreen the software renderer draws into plain memory; left alone, SDL would put that
  // surface in an OpenGL texture and load a whole GL stack for nothing.
  if (_offscreen) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

  Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  _window = SDL_CreateWindow(_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _options.width,
                             _options.height, windowFlags);
  if (!_window) {
    _error = std::string("cannot create the window: ") + SDL_GetError();
    return false;
  }
  if (!_offscreen) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (_options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    _renderer = SDL_CreateRenderer(_window, -1, flags);
    if (_renderer) _vsync = _options.vsync;
    else Log::Warning(std::string("No accelerated renderer (") + SDL_GetError() + "); drawing in software");
  }
  if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!_renderer) {
    _error = std::string("cannot create a renderer: ") + SDL_GetError();
    return false;
  }
  SDL_RendererInfo info;
  _softwareRenderer = SDL_GetRendererInfo(_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  int imageFlags = IMG_INIT_PNG | IMG_INIT_JPG;
  if ((IMG_Init(imageFlags) & imageFlags) != imageFlags)
    Log::Warning(std::string("SDL_image: PNG or JPEG support missing: ") + IMG_GetError());
  if (TTF_Init() != 0) {
    _error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
    return false;
  }
  _ttfStarted = true;
  _scene = std::make_unique<SceneRenderer>(_renderer);
  _scene->SetLayered(_softwareRenderer);
  if (!_scene->Load(_error)) return false;
  _capture = std::make_unique<FrameCapture>(_renderer, _softwareRenderer);
  if (!_options.drawListPath.empty()) _drawList = std::make_unique<DrawListRecorder>(_options.drawListPath);

  _platform = std::make_shared<SdlPlatform>([this](const std::string& path) { return RequestCapture(path); },
                                            !_offscreen, [this](int w, int h) { return ResizeWindow(w, h); });
  _platform->SetCaptureWait([this](double seconds) { return _capture->WaitForWrites(seconds); });
  Application::SetPlatform(_platform);
  Application::SetEditor(_options.editor);
  if (!_options.dataPath.empty()) {
    Application::SetPersistentDataPath(_options.dataPath);
  } else if (!EnvSet("ZOBRIN_DATA_DIR")) {
    if (char* pref = SDL_GetPrefPath("", "zobrin-run")) {
      std::string path = pref;
      SDL_free(pref);
      while (path.size() > 1 && path.back() == '/') path.pop_back();
      Application::SetPersistentDataPath(path);
    }
  }
  if (_options.audio && _options.audioAfterFirstFrame) {
    // Sources played meanwhile are remembered by the output and start when it opens.
    _audio->ExpectOpen();
    AudioSource::SetOutput(_audio.get());
  } else if (_options.audio) {
    OpenAudio();
  }

  if (!_offscreen && !_options.hostPacesFrames) InstallWaker();

  // Desktop SDL starts with text input on; it follows the focused input field instead.
  SDL_StopTextInput();
  // Making the renderer may hide and show the window again: that is no trip to the background.
  SDL_PumpEvents();
  SDL_FlushEvent(SDL_WINDOWEVENT);
  UpdatePixelSize();
  Log::Debug("SDL: video driver " + driver + ", renderer " + RendererName() + ", " + std::to_string(_pixelWidth) +
             "x" + std::to_string(_pixelHeight) + " pixels" + (_vsync ? ", vsync" : ""));
  return true;
}

std::string SdlBackend::VideoDriver() {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

std::string SdlBackend::RendererName() const {
  SDL_RendererInfo info;
  if (!_renderer || SDL_GetRendererInfo(_renderer, &info) != 0) return "";
  return info.name ? info.name : "";
}

bool SdlBackend::IsQuitRequested() const { return Application::IsQuitRequested(); }

bool SdlBackend::QuitPending() const {
  if (IsQuitRequested()) return true;
  if (!_sdlStarted) return false;
  SDL_PumpEvents();
  return SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
}

void SdlBackend::UpdatePixelSize() {
  int w = 0, h = 0;
  if (!_renderer || SDL_GetRendererOutputSize(_renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
  if (w == _outputWidth && h == _outputHeight) return;
  _outputWidth = w;
  _outputHeight = h;
  // Beyond the cap a side costs time and memory by the square with nothing more to see: the
  // frame is drawn at a size within it, in the window's shape, and scaled up to the window.
  if (std::max(w, h) > kMaxDrawnSide) {
    const double scale = static_cast<double>(kMaxDrawnSide) / std::max(w, h);
    w = std::max(1, static_cast<int>(std::lround(w * scale)));
    h = std::max(1, static_cast<int>(std::lround(h * scale)));
    Log::Debug("SDL: the window's " + std::to_string(_outputWidth) + "x" + std::to_string(_outputHeight) +
               " pixels are drawn at " + std::to_string(w) + "x" + std::to_string(h) + " and scaled up");
  }
  _capped = w != _outputWidth || h != _outputHeight;
  if (_capture) _capture->SetCapped(_capped);
  if (w == _pixelWidth && h == _pixelHeight) return;
  _pixelWidth = w;
  _pixelHeight = h;
  // Art not on screen may keep up to two screens' worth of pixels: enough for the play field
  // and the results panel to come back without being rasterised again (a visible hitch).
  _scene->Sprites().SetUnusedBudget(8LL * w * h);
  _input.SetPixelSize(w, h);
  Application::OnScreenSizeChanged(w, h);
}

void SdlBackend::InstallWaker() {
  const Uint32 type = SDL_RegisterEvents(1);
  if (type == static_cast<Uint32>(-1)) {
    Log::Warning("SDL: no event left to register; a still screen keeps stepping every frame");
    return;
  }
  _wakeEvent = type;
  FrameSchedule::SetWaker([type, queued = _wakeQueued] {
    // One queued at a time: a worker reporting progress does not fill SDL's queue.
    if (queued->exchange(true)) return;
    SDL_Event event{};
    event.type = type;
    if (SDL_PushEvent(&event) != 1) queued->store(false);
  });
}

void SdlBackend::PumpEvents() {
  if (!_ok) return;
  UpdatePixelSize();
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

void SdlBackend::HandleEvent(const SDL_Event& event) {
  if (_wakeEvent != 0 && event.type == _wakeEvent) {
    // What the worker queued is taken by this frame's step.
    _wakeQueued->store(false);
    return;
  }
  if (_input.Handle(event)) return;
  switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      Application::Quit();
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      _platform->Haptics().HandleEvent(event);
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      EnterBackground();
      break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      LeaveBackground();
      break;
    case SDL_APP_LOWMEMORY:
      _scene->Clear();
      break;
    case SDL_WINDOWEVENT:
      // The window may have been uncovered, resized or shown again: draw it anew.
      _shownValid = false;
      // Losing the focus alone (another window in front on a desktop) is no trip to the background,
      // but the game hears of it (a run pauses).
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          Application::OnFocusChanged(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          Application::OnFocusChanged(true);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          EnterBackground();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          LeaveBackground();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          UpdatePixelSize();
          _capture->WindowResized();
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
      _capture->TargetsReset();
      break;
    case SDL_RENDER_DEVICE_RESET:
      // Every texture is gone with the device.
      _scene->Clear();
      _capture->DeviceReset();
      break;
    default:
      break;
  }
}

void SdlBackend::EnterBackground() {
  if (_background) return;
  _background = true;
  // Before the audio stops: what the game pauses itself stays paused on the way back.
  Application::OnFocusChanged(false);
  Input::CancelAll();
  _input.ForgetFingers();
  Engine::SetPaused(true);
  _audio->PauseAll();
  // Android may end a background app without warning.
  _capture->ReadDeferred();
  PlayerPrefs::Flush();
  DurableWrites::Finish();
  Log::Debug("App in the background: drawing, audio and game time stop; the store and the files are flushed");
}

void SdlBackend::LeaveBackground() {
  if (!_background) return;
  _background = false;
  Engine::SetPaused(false);
  _audio->ResumeAll();
  _clockStarted = false;  // the time spent away is not a frame
  Log::Debug("App back in the foreground");
}

bool SdlBackend::RunFrame(float fixedDt) {
  if (!_ok) return false;
  // In the frame after the first one shown: a browser puts a frame on screen when its frame
  // callback returns.
  if (_audio->IsExpected() && _presented > 0) OpenAudio();
  auto start = std::chrono::steady_clock::now();
  // A run that draws only for captures paces nothing: its frames' times are not counted, and
  // the thread's CPU clock (a system call) is not read for each of its many steps.
  const double startCpuMs = _drawOnlyForCaptures ? 0 : ThreadCpuMs();
  _phases = {};
  // The last frame's capture, kept in the layer, is read back before this frame can change it
  // and before its step can wait for the file; counted in this frame.
  _capture->ReadDeferred();
  const double deferredReadMs = MsBetween(start, std::chrono::steady_clock::now());
  float dt = 1.0f / 60.0f;
  // Measured frame times are whole milliseconds of a millisecond clock (what a short frame
  // leaves goes into the next one, so no time is lost): a replay of the game keeps them in a
  // few bits a frame.
  const auto startMs = std::chrono::time_point_cast<std::chrono::milliseconds>(start);
  long long elapsedMs = -1;
  if (fixedDt >= 0) dt = fixedDt;
  else if (_clockStarted) elapsedMs = (startMs - _lastFrame).count();
  _lastFrame = startMs;
  _clockStarted = true;
  if (elapsedMs >= 0 && std::exchange(_sleptIdle, false) && elapsedMs > kFrameMs) {
    // The time slept passes in a step of its own, before the input that may have ended the
    // sleep: a tap then comes in a frame of the usual length, as it would have without the
    // sleep (an animation it starts does not jump ahead by the time the screen stood still).
    StepEngine(static_cast<float>(elapsedMs - kFrameMs) / 1000.0f);
    elapsedMs = kFrameMs;
  }
  if (elapsedMs >= 0) dt = static_cast<float>(elapsedMs) / 1000.0f;
  const auto eventsStart = std::chrono::steady_clock::now();
  PumpEvents();
  _phases.eventsMs = MsBetween(eventsStart, std::chrono::steady_clock::now());
  const int loadsBefore = SceneManager::LoadCount();
  StepEngine(dt);
  // A scene loaded at the end of this step has not started yet (no Start, no Update): drawn now
  // it would show half-dressed objects for a frame. The screen keeps the last frame instead and
  // the new scene's first frame is drawn after the next step.
  const bool sceneJustLoaded = SceneManager::LoadCount() != loadsBefore;
  _audio->Update();
  _input.SyncTextInput(_window);
  if (_background) {
    // Nothing to draw: wait for the app to come back. A capture is read back at once: the app
    // may be ended there.
    SaveQueuedCaptures();
    _capture->ReadDeferred();
    SDL_Event event;
    if (!_options.hostPacesFrames && SDL_WaitEventTimeout(&event, 100)) HandleEvent(event);
  } else {
    bool presented = false;
    double capturesMs = deferredReadMs;
    auto saveCaptures = [&] {
      const auto capturesStart = std::chrono::steady_clock::now();
      SaveQueuedCaptures();
      capturesMs += MsBetween(capturesStart, std::chrono::steady_clock::now());
    };
    if (!sceneJustLoaded && _drawOnlyForCaptures && _capture->HasQueued() && SceneRenderer::HasOverlay()) {
      // No one sees this run's frames: a capture under an overlay is the game drawn without it,
      // read back, and neither kept as a layer nor followed by the frame with the overlay.
      saveCaptures();
      EndFrame();
    } else if (!sceneJustLoaded && (!_drawOnlyForCaptures || _capture->HasQueued())) {
      // A capture under an overlay goes first where it is drawn into the layer: the frame then
      // begins with that layer instead of drawing the game under the overlay twice.
      if (_scene->Layered() && _capture->HasQueued() && SceneRenderer::HasOverlay()) saveCaptures();
      presented = DrawFrame();
    }
    saveCaptures();
    _phases.capturesMs = capturesMs;
    // What the workers rasterised for a panel or an ad not shown yet becomes textures in the
    // time this frame leaves, so the frame that shows it only draws. Counted in this frame.
    if (!_drawOnlyForCaptures) _scene->Sprites().MakeAhead(start + kMakeAheadUntil);
    CountFrameTime(start, startCpuMs);
    if (!_offscreen && !_options.hostPacesFrames && (!presented || !_vsync)) WaitRestOfFrame(start, !presented);
  }
  return !IsQuitRequested();
}

void SdlBackend::StepEngine(float dt) {
  _inStep = true;
  const auto stepStart = std::chrono::steady_clock::now();
  Engine::Step(dt);
  _phases.stepMs += MsBetween(stepStart, std::chrono::steady_clock::now());
  _inStep = false;
}

double SdlBackend::ThreadCpuMs() {
#ifdef CLOCK_THREAD_CPUTIME_ID
  timespec t{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0)
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
#endif
  return 0;
}

void SdlBackend::CountFrameTime(std::chrono::steady_clock::time_point start, double startCpuMs) {
  // A presented frame on a vsync'd renderer includes the wait for the display: not work. The
  // first frame is the start's, measured on its own.
  const SpriteTextures::Costs art = _scene->Sprites().TakeCosts();
  const double textMs = _scene->Texts().TakeRenderMs();
  if (_vsync || _presented <= 1 || _drawOnlyForCaptures) return;
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  _worstFrameMs = std::max(_worstFrameMs, ms);
  // On a busy machine the clock also counts waiting for a core; the thread's own time does not.
  const double cpu = ThreadCpuMs() - startCpuMs;
  if (cpu > 1000.0 / 60.0) ++_slowCpuFrames;
  _worstCpuFrameMs = std::max(_worstCpuFrameMs, cpu);
  if (ms <= 1000.0 / 60.0) return;
  ++_slowFrames;
  // Where a late frame's time went, so that the cause can be found rather than guessed.
  char line[320];
  std::snprintf(line, sizeof line,
                "SDL: frame %lld took %.1f ms (CPU %.1f): events %.1f, step %.1f, draw %.1f (art rasterised %.1f "
                "for %d pictures, waited for %.1f, textures made %.1f; text %.1f), present %.1f (%zu calls from a "
                "layer), captures %.1f",
                _presented, ms, cpu, _phases.eventsMs, _phases.stepMs, _phases.drawMs, art.rasterMs, art.rasterised,
                art.waitMs, art.uploadMs, textMs, _phases.presentMs, _scene->Layers().LayerLength(),
                _phases.capturesMs);
  Log::Debug(line);
}

void SdlBackend::OpenAudio() { AudioSource::SetOutput(_audio->Open() ? _audio.get() : nullptr); }

bool SdlBackend::ResizeWindow(int width, int height) {
  if (!_window) return false;
  // In points, like the size the window was made with (offscreen, points are pixels). The
  // window reports its new size as a size-change event, the path a user's resize takes.
  SDL_SetWindowSize(_window, width, height);
  return true;
}

void SdlBackend::WaitRestOfFrame(std::chrono::steady_clock::time_point start, bool wakeOnEvent) {
  const auto now = std::chrono::steady_clock::now();
  if (!wakeOnEvent) {
    // Without vsync a window would spin: hold it near 60 frames a second.
    if (now - start < kFrameBudget) std::this_thread::sleep_for(kFrameBudget - (now - start));
    return;
  }
  // Nothing changed on screen: sleep until input arrives or the next frame is due, whichever
  // is first. With nothing moving the next frame is the next work due (a delayed call, a
  // caret's blink, a worker's answer wakes the loop at once), so a still screen sleeps on.
  auto until = start + kFrameBudget;
  const double due = _wakeEvent != 0 ? Engine::SecondsUntilDue() : 0;
  const bool idle = due > std::chrono::duration<double>(kFrameBudget).count();
  if (idle) {
    // A millisecond over, so that the frame clock's whole milliseconds reach the due time.
    const auto dueMs = due >= std::chrono::duration<double>(kLongestSleep).count()
                           ? kLongestSleep
                           : std::chrono::milliseconds(static_cast<long long>(std::ceil(due * 1000.0)) + 1);
    until = start + std::min(dueMs, kLongestSleep);
  }
  const long long ms = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
  if (ms <= 0) return;
  _sleptIdle = idle;
  if (idle) ++_idleSleeps;
  // The event that ends the wait stays queued: the next frame takes it, after stepping the
  // time slept.
  SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
}

bool SdlBackend::ShowsSameFrame() const {
  return _capture->Kept() && _shownValid && _shownWidth == _pixelWidth && _shownHeight == _pixelHeight &&
         _shownGeneration == _scene->TextureGeneration() && _scene->List() == _shown;
}

bool SdlBackend::DrawFrame() {
  if (!_ok) return false;
  UpdatePixelSize();
  if (_pixelWidth <= 0 || _pixelHeight <= 0) return false;
  const auto drawStart = std::chrono::steady_clock::now();
  _scene->Draw();
  const auto presentStart = std::chrono::steady_clock::now();
  _phases.drawMs = MsBetween(drawStart, presentStart);
  if (ShowsSameFrame()) {
    // The screen already shows this picture (and still holds it for captures).
    EndFrame();
    ++_unchanged;
    return false;
  }
  _capture->Present(*_scene, _pixelWidth, _pixelHeight);
  _phases.presentMs = MsBetween(presentStart, std::chrono::steady_clock::now());
  if (++_presented == 1) _firstPresent = std::chrono::steady_clock::now();
  _shown = _scene->List();
  _shownValid = true;
  _shownWidth = _pixelWidth;
  _shownHeight = _pixelHeight;
  if (_drawList) _drawList->Record(_presented, *_scene);
  EndFrame();
  return true;
}

void SdlBackend::EndFrame() {
  // Art going is a screen left behind (the play field, a panel, an ad): megabytes. Lines of
  // text come and go with every point scored and are small.
  long long artBefore = _scene->Sprites().Destroyed();
  _scene->EndFrame();
  _shownGeneration = _scene->TextureGeneration();
  if (_scene->Sprites().Destroyed() != artBefore) ReleaseFreeMemory();
}

void SdlBackend::SetDrawOnlyForCaptures(bool on) {
  _drawOnlyForCaptures = on;
  // A layer pays off in the frames after the one that made it; such a run draws none of them.
  if (_scene) _scene->SetLayered(_softwareRenderer && !on);
}

bool SdlBackend::RequestCapture(const std::string& path) {
  if (!_inStep) return _capture->SaveLastFrame(path);
  // Game code asks during its frame: the picture is that frame as drawn, with whatever the
  // frame just switched on (the results panel), so it is saved once the frame is presented.
  _capture->Queue(path);
  return true;
}

void SdlBackend::SaveQueuedCaptures() {
  // Drawing the capture over an overlay destroys no texture: the shown list stays good if it was.
  // A run drawn only for captures shows nothing, so there is nothing to restore either.
  const bool restorable = !_drawOnlyForCaptures && _shownValid && _shownGeneration == _scene->TextureGeneration();
  if (!_capture->SaveQueued(*_scene, _pixelWidth, _pixelHeight, restorable ? &_shown : nullptr)) return;
  if (!_capture->Kept()) _shownValid = false;
  ReleaseFreeMemory();
}

void SdlBackend::ReleaseFreeMemory() {
#ifdef __GLIBC__
  // Large blocks freed inside glibc's heap (texture pixels, capture buffers) leave holes that
  // the blocks around them keep resident, and over many games the holes add up to megabytes.
  // Trimming hands the free pages in the middle of the heap back to the system, so resident
  // memory follows what is alive. Called on rare events (a screen's art went, a capture was
  // saved); it takes a fraction of a millisecond.
  malloc_trim(0);
#endif
}

}  // namespace engine
