#pragma once
#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/render/Sprite.hpp"

namespace engine {

// Textures of sprites. An SVG is rasterised at the size it is drawn on screen, rounded up to a
// step of 2^(1/4), so art stays crisp on a large phone and on a small window. A texture already
// made is used while it is between 0.9 and 1.5 times the size needed, so a change of a few
// pixels (or an animated scale) does not rasterise it again. A PNG is loaded once. Textures
// not drawn in a frame are kept, most recently used first, up to a budget of bytes (so going
// back to a screen just left costs nothing) and for at most a few seconds.
//
// Rasterising is slow (tens of milliseconds for a full-screen picture), so it is done ahead of
// need where it can be: Prefetch names art the scene holds but may not show yet (a hidden panel)
// at the size it would be drawn, and worker threads rasterise it; a frame with time to spare
// makes textures of finished pictures (MakeAhead), and the frame that first draws one takes that
// texture, makes it from the finished picture, takes a job not started yet, or waits for one
// under way, so what is drawn never depends on the workers' timing. Textures of art the last
// round of Prefetch named are kept whatever their age. While a picture's size changes from
// frame to frame (an animated scale), a texture made larger is used instead of rasterising
// each size it passes through.
class SpriteTextures {
 public:
  explicit SpriteTextures(SDL_Renderer* renderer);
  ~SpriteTextures();
  SpriteTextures(const SpriteTextures&) = delete;
  SpriteTextures& operator=(const SpriteTextures&) = delete;

  // A texture good for drawing `sprite` at width x height screen pixels; nullptr when the sprite
  // has no file or the file cannot be loaded (logged once per file).
  SDL_Texture* Get(const Sprite& sprite, float width, float height);

  // The rasterisation step for a wanted scale (screen pixels per design pixel); public for tests.
  static int ScaleStep(float scale);
  static float StepScale(int step);

  // The file and pixel size of a texture of this cache; false when it is not one of them.
  bool Find(SDL_Texture* texture, std::string& path, int& width, int& height) const;

  // Art that may be drawn at about width x height soon. A round of calls starts with
  // BeginPrefetch and ends with EndPrefetch; pictures made ahead that the round no longer names
  // are let go.
  void BeginPrefetch();
  void Prefetch(const Sprite& sprite, float width, float height);
  void EndPrefetch();
  // Makes textures of pictures the workers have finished, until `deadline` (a frame with time
  // to spare), so that the frame that first shows them only draws: a texture of a screen's
  // size costs milliseconds to make. Which picture a frame draws stays the same either way.
  void MakeAhead(std::chrono::steady_clock::time_point deadline);
  // Pictures asked for and not drawn yet (rasterised or still to be).
  size_t PrefetchedCount() const;
  // Blocks until the workers have nothing left to do (tests).
  void WaitForPrefetch();
  // The process is about to end: art queued ahead of need is dropped at once (no more files
  // read while the game shuts down), a picture being rasterised is left to the exit rather than
  // waited for, and nothing is rasterised ahead any more.
  void LeaveWorkersToExit();

  void EndFrame();
  void Clear();
  // Bytes of textures kept while not drawn (default: 4 MB; the backend sets two screens' worth).
  void SetUnusedBudget(long long bytes);
  size_t TextureCount() const;
  long long LoadCount() const { return _loads; }
  // What the main thread spent on art since the last call: rasterising itself, waiting for a
  // worker, and making textures (milliseconds), and how many pictures it rasterised itself.
  struct Costs {
    double rasterMs = 0;
    double waitMs = 0;
    double uploadMs = 0;
    int rasterised = 0;
  };
  Costs TakeCosts() { return std::exchange(_costs, {}); }
  // How many times textures were destroyed.
  long long Destroyed() const { return _destroyed; }
  // The textures the last EndFrame destroyed.
  const std::vector<SDL_Texture*>& DestroyedInEndFrame() const { return _destroyedNow; }

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    long long lastUsed = 0;
    long long bytes = 0;
  };
  using Steps = std::map<int, Entry>;
  using Files = std::unordered_map<std::string, Steps>;
  // A texture not drawn in the frame that ends.
  struct Unused {
    Files::iterator file;
    Steps::iterator step;
  };
  // A picture rasterised ahead of need, by file and step.
  struct Job {
    std::string path;
    int width = 0;
    int height = 0;
    bool started = false;
    bool done = false;
    bool opaque = false;
    // The pixel format textures are made in, when the rasteriser's is not one of the renderer's
    // (0: none): converted by whoever rasterises, so that making the texture is a copy.
    Uint32 format = 0;
    SDL_Surface* surface = nullptr;
    // Made from `surface` ahead of the frame that draws it (the surface then goes).
    SDL_Texture* texture = nullptr;
    std::string error;
  };
  using JobKey = std::pair<std::string, int>;
  // The texture size of a step, kept within what the renderer holds.
  bool StepSize(const Sprite& sprite, float wanted, int& step, int& width, int& height) const;
  SDL_Texture* Load(const Sprite& sprite, int width, int height, bool svg);
  SDL_Texture* MakeTexture(const std::string& name, SDL_Surface* surface, bool opaque);
  // Lets a picture asked for go, whatever it was made into so far (under the work lock).
  static void FreeJob(Job& job);
  // The surface of a prefetched picture of this step, rasterised here if no worker has begun it,
  // waited for if one has (chosen as textures are reused, `step` set to it); nullptr when none
  // was asked for. `asked` and `error` say whether one was, and why it failed.
  // A texture made ahead of it comes in `made` instead.
  SDL_Surface* TakePrefetched(const std::string& path, float wanted, bool changing, int& step, bool& asked,
                              bool& opaque, std::string& error, SDL_Texture*& made);
  template <class Map>
  static typename Map::iterator Reusable(Map& steps, float wanted, bool changing);
  static void Rasterise(Job& job);
  void StopWorkers();

  SDL_Renderer* _renderer;
  int _maxTextureSize = 4096;
  Uint32 _textureFormat = 0;
  // By file, then by rasterisation step (PNG: step 0 only).
  Files _textures;
  std::set<std::string> _failed;
  std::vector<Unused> _unused;
  std::vector<SDL_Texture*> _destroyedNow;
  // The scales each SVG was drawn at in the frame before and in this one.
  struct DrawnScales {
    long long frame = -1;
    std::vector<float> before;
    std::vector<float> now;
    float largest = 0;
  };
  std::unordered_map<std::string, DrawnScales> _drawnScales;
  // What the last round of Prefetch named (kept whatever its age), and the round being made.
  std::set<JobKey> _wanted;
  std::set<JobKey> _round;
  bool _inRound = false;
  // What the workers share with the cache; theirs too, so that a worker left to the process's
  // end never outlives it.
  struct Work {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<Job>> queue;
    int busy = 0;
    bool stopping = false;
  };
  static void WorkerLoop(const std::shared_ptr<Work>& work);
  std::shared_ptr<Work> _work = std::make_shared<Work>();
  bool _leaveWorkers = false;
  std::map<JobKey, std::shared_ptr<Job>> _jobs;
  std::vector<std::thread> _workers;
  long long _frame = 0;
  long long _unusedBudget = 4LL << 20;
  long long _loads = 0;
  long long _destroyed = 0;
  Costs _costs;
};

}  // namespace engine
