#pragma once
#include <SDL.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/backend/sdl/DrawList.hpp"

namespace engine {

// Renders a frame's list with its unchanged beginning taken from a picture kept from frames
// before. A still screen under something that moves (the play field under a panel or an ad, with
// its dimmed backdrop) costs several full-screen blends a frame on the software renderer; once
// two frames in a row begin with the same calls and those cover enough of the screen, they are
// drawn once into a layer, and later frames copy it and draw only what follows (a layer in use
// takes in more calls the same way). The picture is the same as drawing the whole list. Lists
// that do not begin by clearing the screen are drawn as they are. A layer not used for a while
// is let go (its memory is a screen's worth).
class LayerCache {
 public:
  explicit LayerCache(SDL_Renderer* renderer) : _renderer(renderer) {}
  ~LayerCache();
  LayerCache(const LayerCache&) = delete;
  LayerCache& operator=(const LayerCache&) = delete;

  // Renders `list` into the renderer's current target.
  void Render(const DrawList& list);
  // Draws the whole list into the layer alone, leaving the target as it is, and returns the
  // layer (nullptr when it cannot be made) at the size of the current target. A capture drawn
  // without the overlays is made so: it is most often the beginning of the frames that follow.
  SDL_Texture* Keep(const DrawList& list);
  // The same for a list just drawn on the window's surface by a software renderer: the screen's
  // pixels are copied into the layer (a full-screen copy, cheaper than drawing the list again),
  // which is returned; nullptr, the layer left as it was, where the screen cannot be read so.
  SDL_Texture* TakeScreen(const DrawList& list);
  // Called once, before the layer is next drawn on, replaced or let go: a reader of the layer's
  // pixels that has not read them yet reads them then.
  void BeforeChange(std::function<void()> read) { _beforeChange = std::move(read); }
  // Textures destroyed: a layer holding one goes (its address may come back as another
  // texture's), and so does what the last frame was seen to hold.
  void Forget(const std::vector<SDL_Texture*>& destroyed);
  // Lets the layer go (the render device was reset, or memory is wanted back).
  void Clear();

  // The calls the kept layer holds (0: none), and how many layers were made so far.
  size_t LayerLength() const { return _layer ? _layerLength : 0; }
  long long LayersMade() const { return _made; }

 private:
  // Makes the layer of commands[0, length); a layer already holding a beginning of them is
  // drawn on rather than made again.
  bool MakeLayer(const std::vector<DrawCommand>& commands, size_t length, int width, int height);
  // A layer of this size, kept if it has it (false: none could be made).
  bool EnsureLayer(int width, int height);
  void DropLayer();
  void ChangingLayer();

  SDL_Renderer* _renderer;
  // The last list rendered, and how many frames in a row began with the same calls.
  std::vector<DrawCommand> _previous;
  size_t _sharedLength = 0;
  int _sharedFrames = 0;
  SDL_Texture* _layer = nullptr;
  std::vector<DrawCommand> _layerCommands;
  size_t _layerLength = 0;
  int _layerWidth = 0;
  int _layerHeight = 0;
  int _unusedFrames = 0;
  long long _made = 0;
  // The window's surface still holds what the layer was taken from: the next frame need not
  // copy it there again.
  bool _screenHoldsLayer = false;
  std::function<void()> _beforeChange;
};

}  // namespace engine
