#include "engine/backend/sdl/SpriteTextures.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/backend/sdl/DrawList.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {

constexpr long long kUnusedFramesKept = 300;
constexpr float kStep = 1.18920712f;  // 2^(1/4)
constexpr int kMinStep = -40;
constexpr float kLargestReused = 1.5f;
constexpr float kSmallestReused = 0.9f;
// In the kept set: the file's largest texture is kept.
constexpr int kAnyStep = std::numeric_limits<int>::min();

double MsSince(Uint64 start) {
  return static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

// An ABGR8888 picture (the rasteriser's RGBA) as an ARGB8888 surface over the same pixels, red
// and blue swapped where they lie: no second buffer and no pass through SDL's generic
// converter. The new surface takes the pixels over (the old one gives them up as preallocated);
// nullptr for any other picture.
SDL_Surface* ToArgbInPlace(SDL_Surface* surface) {
  if (surface->format->format != SDL_PIXELFORMAT_ABGR8888 || SDL_MUSTLOCK(surface)) return nullptr;
  SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormatFrom(surface->pixels, surface->w, surface->h, 32, surface->pitch,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (!argb) return nullptr;
  // Held in locals: a store through the row could alias the surface's fields, and reading
  // them again each pixel keeps the loop from being made wide.
  const int width = surface->w, height = surface->h, pitch = surface->pitch;
  auto* pixels = static_cast<Uint8*>(surface->pixels);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<Uint32*>(pixels + static_cast<ptrdiff_t>(y) * pitch);
    for (int x = 0; x < width; ++x) {
      const Uint32 p = row[x];
      row[x] = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
    }
  }
  argb->flags = (argb->flags & ~static_cast<Uint32>(SDL_PREALLOC)) | (surface->flags & SDL_SIMD_ALIGNED);
  surface->flags |= SDL_PREALLOC;
  return argb;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
  // Without this check the backward comparison would run past the front of a shorter string.
  if (s.size() < suffix.size()) return false;
  return std::equal(suffix.rbegin(), suffix.rend(), s.rbegin(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

SpriteTextures::SpriteTextures(SDL_Renderer* renderer) : _renderer(renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return;
  if (info.max_texture_width > 0 && info.max_texture_height > 0)
    _maxTextureSize = std::min({_maxTextureSize, info.max_texture_width, info.max_texture_height});
  // The rasteriser's pictures are RGBA32. The software renderer takes them as they are, but
  // then blends every one of them onto the screen (RGB888) through SDL's generic per-pixel
  // blit, a few times slower than its own for ARGB8888: art is converted to that once, on the
  // worker that made it. A GPU takes either order as fast.
  if ((info.flags & SDL_RENDERER_SOFTWARE) && info.num_texture_formats > 0 &&
      info.texture_formats[0] == SDL_PIXELFORMAT_ARGB8888)
    _textureFormat = SDL_PIXELFORMAT_ARGB8888;
}

SpriteTextures::~SpriteTextures() {
  StopWorkers();
  Clear();
}

int SpriteTextures::ScaleStep(float scale) {
  // Written this way round, the test also catches NaN. The result lies below kMinStep, so Get
  // raises it to that.
  if (!(scale > 0)) return -64;
  // Rounding up gives the first step at least as large as the scale: 1.5 is 2.34 steps, so step 3,
  // a scale of about 1.68. The small subtraction keeps a scale that is exactly on a step, such as
  // 2 at step 4, from being pushed to the next one by float error.
  return static_cast<int>(std::ceil(std::log(scale) / std::log(kStep) - 1e-4f));
}

float SpriteTextures::StepScale(int step) { return std::pow(kStep, static_cast<float>(step)); }

SDL_Texture* SpriteTextures::Get(const Sprite& sprite, float width, float height) {
  if (sprite.path.empty() || _failed.count(sprite.path)) return nullptr;
  bool svg = EndsWith(sprite.path, ".svg");
  auto& steps = _textures[sprite.path];
  int step = 0, w = 0, h = 0;
  SDL_Surface* prefetched = nullptr;
  SDL_Texture* made = nullptr;
  bool asked = false, opaque = false;
  std::string error;
  if (svg) {
    if (sprite.size.x <= 0 || sprite.size.y <= 0) return nullptr;
    float wanted = std::max(width / sprite.size.x, height / sprite.size.y);
    // A size not drawn in the frame before, while the picture was drawn then, is a size on
    // the move: any texture large enough does until it settles.
    DrawnScales& drawn = _drawnScales[sprite.path];
    if (drawn.frame != _frame) {
      drawn.before.clear();
      if (drawn.frame == _frame - 1) drawn.before.swap(drawn.now);
      drawn.now.clear();
      drawn.frame = _frame;
    }
    const bool changing = !drawn.before.empty() && std::none_of(drawn.before.begin(), drawn.before.end(), [&](float s) {
      return std::fabs(s - wanted) <= 0.01f * wanted;
    });
    drawn.now.push_back(wanted);
    drawn.largest = std::max(drawn.largest, wanted);
    if (auto reuse = Reusable(steps, wanted, changing); reuse != steps.end()) {
      reuse->second.lastUsed = _frame;
      return reuse->second.texture;
    }
    // On the move, it is made once, at the largest size it was ever drawn at.
    StepSize(sprite, changing ? drawn.largest : wanted, step, w, h);
    prefetched = TakePrefetched(sprite.path, wanted, changing, step, asked, opaque, error, made);
  }
  auto it = steps.find(step);
  if (it == steps.end()) {
    SDL_Texture* texture = nullptr;
    if (made) texture = made;
    else if (prefetched) texture = MakeTexture(sprite.name, prefetched, opaque);
    else if (asked) Log::Error("Sprite '" + sprite.name + "': cannot load " + sprite.path + ": " + error);
    else texture = Load(sprite, w, h, svg);
    if (!texture) {
      _failed.insert(sprite.path);
      if (steps.empty()) _textures.erase(sprite.path);
      return nullptr;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    it = steps.emplace(step, Entry{texture, _frame, 4LL * tw * th}).first;
  } else {
    // Never drawn, so no list or layer holds it.
    if (made) SDL_DestroyTexture(made);
    if (prefetched) SDL_FreeSurface(prefetched);
  }
  it->second.lastUsed = _frame;
  return it->second.texture;
}

// The smallest step large enough (not too large, unless the size is on the move), else the
// largest a little too small; `end` when none is close enough.
template <class Map>
typename Map::iterator SpriteTextures::Reusable(Map& steps, float wanted, bool changing) {
  auto reuse = steps.end();
  for (auto it = steps.begin(); it != steps.end(); ++it) {
    float scale = StepScale(it->first);
    if (scale >= wanted && (changing || scale <= wanted * kLargestReused)) return it;
    if (scale < wanted && scale >= wanted * kSmallestReused) reuse = it;
  }
  return reuse;
}

bool SpriteTextures::StepSize(const Sprite& sprite, float wanted, int& step, int& width, int& height) const {
  step = std::max(ScaleStep(wanted), kMinStep);
  // Never larger than the renderer can hold.
  float largest = std::max(sprite.size.x, sprite.size.y);
  while (step > kMinStep && StepScale(step) * largest > static_cast<float>(_maxTextureSize)) --step;
  float scale = StepScale(step);
  width = std::max(1, static_cast<int>(std::lround(sprite.size.x * scale)));
  height = std::max(1, static_cast<int>(std::lround(sprite.size.y * scale)));
  return true;
}

void SpriteTextures::Rasterise(Job& job) {
  SDL_RWops* rw = SDL_RWFromFile(job.path.c_str(), "rb");
  if (rw) {
    job.surface = IMG_LoadSizedSVG_RW(rw, job.width, job.height);
    SDL_RWclose(rw);
  }
  if (job.surface && job.format && job.surface->format->format != job.format) {
    SDL_Surface* converted = ToArgbInPlace(job.surface);
    if (!converted) converted = SDL_ConvertSurfaceFormat(job.surface, job.format, 0);
    if (converted) {
      SDL_FreeSurface(job.surface);
      job.surface = converted;
    }
  }
  if (!job.surface) job.error = IMG_GetError();
  else job.opaque = SurfaceIsOpaque(job.surface);
}

SDL_Texture* SpriteTextures::Load(const Sprite& sprite, int width, int height, bool svg) {
  SDL_Surface* surface = nullptr;
  if (svg) {
    Job job;
    job.path = sprite.path;
    job.width = width;
    job.height = height;
    job.format = _textureFormat;
    const Uint64 start = SDL_GetPerformanceCounter();
    Rasterise(job);
    _costs.rasterMs += MsSince(start);
    ++_costs.rasterised;
    surface = job.surface;
    if (!surface) IMG_SetError("%s", job.error.c_str());
  } else {
    surface = IMG_Load(sprite.path.c_str());
  }
  if (!surface) {
    Log::Error("Sprite '" + sprite.name + "': cannot load " + sprite.path + ": " + IMG_GetError());
    return nullptr;
  }
  return MakeTexture(sprite.name, surface, SurfaceIsOpaque(surface));
}

SDL_Texture* SpriteTextures::MakeTexture(const std::string& name, SDL_Surface* surface, bool opaque) {
  const Uint64 start = SDL_GetPerformanceCounter();
  SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface);
  _costs.uploadMs += MsSince(start);
  SDL_FreeSurface(surface);
  if (!texture) {
    Log::Error("Sprite '" + name + "': cannot make a texture: " + SDL_GetError());
    return nullptr;
  }
  if (opaque) MarkOpaque(texture);
  else SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  ++_loads;
  return texture;
}

SDL_Surface* SpriteTextures::TakePrefetched(const std::string& path, float wanted, bool changing, int& step,
                                            bool& asked, bool& opaque, std::string& error, SDL_Texture*& made) {
  std::unique_lock lock(_work->mutex);
  auto first = _jobs.lower_bound({path, std::numeric_limits<int>::min()});
  auto last = _jobs.upper_bound({path, std::numeric_limits<int>::max()});
  if (first == last) return nullptr;
  // The same choice among the pictures asked for as among the textures made.
  std::map<int, std::shared_ptr<Job>> ofFile;
  for (auto it = first; it != last; ++it) ofFile.emplace(it->first.second, it->second);
  auto pick = Reusable(ofFile, wanted, changing);
  if (pick == ofFile.end()) {
    if (auto exact = ofFile.find(step); exact != ofFile.end()) pick = exact;
    else return nullptr;
  }
  step = pick->first;
  std::shared_ptr<Job> job = pick->second;
  _jobs.erase({path, step});
  asked = true;
  if (!job->started) {
    std::erase(_work->queue, job);
    job->started = true;
    lock.unlock();
    const Uint64 start = SDL_GetPerformanceCounter();
    Rasterise(*job);
    _costs.rasterMs += MsSince(start);
    ++_costs.rasterised;
  } else if (!job->done) {
    const Uint64 start = SDL_GetPerformanceCounter();
    _work->changed.wait(lock, [&] { return job->done; });
    _costs.waitMs += MsSince(start);
  }
  error = job->error;
  opaque = job->opaque;
  made = std::exchange(job->texture, nullptr);
  return std::exchange(job->surface, nullptr);
}

void SpriteTextures::MakeAhead(std::chrono::steady_clock::time_point deadline) {
  while (std::chrono::steady_clock::now() < deadline) {
    std::shared_ptr<Job> job;
    SDL_Surface* surface = nullptr;
    {
      std::lock_guard lock(_work->mutex);
      for (auto& [key, j] : _jobs)
        if (j->done && j->surface) {
          job = j;
          break;
        }
      if (!job) return;
      // Done: no worker touches it again.
      surface = std::exchange(job->surface, nullptr);
    }
    job->texture = MakeTexture(job->path, surface, job->opaque);
    if (!job->texture) job->error = "cannot make a texture";
  }
}

void SpriteTextures::FreeJob(Job& job) {
  if (job.surface) SDL_FreeSurface(job.surface);
  job.surface = nullptr;
  if (job.texture) SDL_DestroyTexture(job.texture);
  job.texture = nullptr;
}

void SpriteTextures::BeginPrefetch() {
  _round.clear();
  _inRound = true;
}

void SpriteTextures::Prefetch(const Sprite& sprite, float width, float height) {
  if (sprite.path.empty() || !EndsWith(sprite.path, ".svg") || _failed.count(sprite.path)) return;
  if (sprite.size.x <= 0 || sprite.size.y <= 0 || !(width > 0) || !(height > 0)) return;
  float wanted = std::max(width / sprite.size.x, height / sprite.size.y);
  _round.insert({sprite.path, kAnyStep});
  if (auto file = _textures.find(sprite.path); file != _textures.end()) {
    if (auto reuse = Reusable(file->second, wanted, false); reuse != file->second.end()) {
      _round.insert({sprite.path, reuse->first});
      return;
    }
  }
  {
    // One asked for already that a frame would take for this size as well (the choice it makes
    // among them): a second picture would never be drawn.
    std::lock_guard lock(_work->mutex);
    std::map<int, bool> asked;
    for (auto it = _jobs.lower_bound({sprite.path, std::numeric_limits<int>::min()});
         it != _jobs.end() && it->first.first == sprite.path; ++it)
      asked.emplace(it->first.second, true);
    if (auto reuse = Reusable(asked, wanted, false); reuse != asked.end()) {
      _round.insert({sprite.path, reuse->first});
      return;
    }
  }
  int step = 0, w = 0, h = 0;
  StepSize(sprite, wanted, step, w, h);
  JobKey key{sprite.path, step};
  _round.insert(key);
  // Next to nothing (a picture scaled down to appear): not worth a worker's time.
  if (w * h < 256) return;
#ifndef __EMSCRIPTEN__
  std::lock_guard lock(_work->mutex);
  if (_work->stopping || _jobs.count(key)) return;
  auto job = std::make_shared<Job>();
  job->path = sprite.path;
  job->width = w;
  job->height = h;
  job->format = _textureFormat;
  _jobs.emplace(key, job);
  _work->queue.push_back(job);
  // Two workers: a screen's worth of art is ready in a few frames, and the frame keeps its core.
  while (_workers.size() < 2) _workers.emplace_back([work = _work] { WorkerLoop(work); });
  _work->changed.notify_all();
#endif
}

void SpriteTextures::EndPrefetch() {
  _inRound = false;
  _wanted.swap(_round);
  _round.clear();
  std::lock_guard lock(_work->mutex);
  for (auto it = _jobs.begin(); it != _jobs.end();) {
    Job& job = *it->second;
    if (_wanted.count(it->first) || (job.started && !job.done)) {
      ++it;
      continue;
    }
    if (!job.started) std::erase(_work->queue, it->second);
    FreeJob(job);
    it = _jobs.erase(it);
  }
}

size_t SpriteTextures::PrefetchedCount() const {
  std::lock_guard lock(_work->mutex);
  return _jobs.size();
}

void SpriteTextures::WaitForPrefetch() {
  std::unique_lock lock(_work->mutex);
  _work->changed.wait(lock, [&] { return _work->queue.empty() && _work->busy == 0; });
}

void SpriteTextures::WorkerLoop(const std::shared_ptr<Work>& work) {
  std::unique_lock lock(work->mutex);
  for (;;) {
    work->changed.wait(lock, [&] { return work->stopping || !work->queue.empty(); });
    if (work->stopping) return;
    std::shared_ptr<Job> job = work->queue.front();
    work->queue.pop_front();
    job->started = true;
    ++work->busy;
    lock.unlock();
    Rasterise(*job);
    lock.lock();
    job->done = true;
    --work->busy;
    // The cache stopped meanwhile and let the job go: nobody is left to free its picture.
    if (work->stopping && job->surface) {
      SDL_FreeSurface(job->surface);
      job->surface = nullptr;
    }
    work->changed.notify_all();
  }
}

void SpriteTextures::LeaveWorkersToExit() {
  _leaveWorkers = true;
  StopWorkers();
}

void SpriteTextures::StopWorkers() {
  {
    std::lock_guard lock(_work->mutex);
    _work->stopping = true;
    _work->queue.clear();
    // A picture under way stays its worker's; the others go now.
    for (auto& [key, job] : _jobs)
      if (!job->started || job->done) FreeJob(*job);
  }
  _work->changed.notify_all();
  for (std::thread& t : _workers) {
    if (_leaveWorkers) t.detach();
    else t.join();
  }
  _workers.clear();
  if (!_leaveWorkers)
    for (auto& [key, job] : _jobs)
      if (job->surface) SDL_FreeSurface(job->surface);
  _jobs.clear();
}

bool SpriteTextures::Find(SDL_Texture* texture, std::string& path, int& width, int& height) const {
  for (const auto& [file, steps] : _textures)
    for (const auto& [step, entry] : steps)
      if (entry.texture == texture) {
        path = file;
        return SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) == 0;
      }
  return false;
}

void SpriteTextures::EndFrame() {
  // Textures not drawn this frame, oldest first: beyond the budget (or too old) they go, so what
  // one screen used (the play field after a game over, the panels, an ad) does not stay around.
  // The list is a member so that the frame does not allocate it again.
  _unused.clear();
  _destroyedNow.clear();
  for (auto file = _textures.begin(); file != _textures.end(); ++file)
    for (auto step = file->second.begin(); step != file->second.end(); ++step)
      if (step->second.lastUsed < _frame) _unused.push_back({file, step});
  ++_frame;
  if (_unused.empty()) return;
  std::sort(_unused.begin(), _unused.end(), [](const Unused& a, const Unused& b) {
    return a.step->second.lastUsed > b.step->second.lastUsed;
  });
  long long kept = 0;
  for (const Unused& u : _unused) {
    // Erasing one entry leaves the iterators to the others valid; a file's map goes only with
    // its last step, after which no entry of it is left in the list.
    const Entry& entry = u.step->second;
    // What the scene holds (a hidden panel) stays, and so does the largest texture of its
    // files (an animated size comes back to it).
    if (!_wanted.empty() && (_wanted.count({u.file->first, u.step->first}) ||
                             (_wanted.count({u.file->first, kAnyStep}) && std::next(u.step) == u.file->second.end())))
      continue;
    kept += entry.bytes;
    if (kept <= _unusedBudget && _frame - entry.lastUsed <= kUnusedFramesKept) continue;
    SDL_DestroyTexture(entry.texture);
    _destroyedNow.push_back(entry.texture);
    u.file->second.erase(u.step);
    if (u.file->second.empty()) _textures.erase(u.file);
    ++_destroyed;
  }
  _unused.clear();
}

// With a budget of 0, a texture goes at the end of the first frame that does not draw it.
void SpriteTextures::SetUnusedBudget(long long bytes) { _unusedBudget = std::max(0LL, bytes); }

void SpriteTextures::Clear() {
  {
    // Pictures made ahead go too (the memory is wanted back); one under way is let go later.
    std::lock_guard lock(_work->mutex);
    _work->queue.clear();
    for (auto it = _jobs.begin(); it != _jobs.end();) {
      if (it->second->started && !it->second->done) {
        ++it;
        continue;
      }
      FreeJob(*it->second);
      it = _jobs.erase(it);
    }
  }
  for (auto& [path, steps] : _textures)
    for (auto& [step, entry] : steps) SDL_DestroyTexture(entry.texture);
  if (!_textures.empty()) ++_destroyed;
  _textures.clear();
}

size_t SpriteTextures::TextureCount() const {
  size_t count = 0;
  for (const auto& [file, steps] : _textures) count += steps.size();
  return count;
}

}  // namespace engine
