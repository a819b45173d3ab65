#pragma once
#include <SDL.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/backend/sdl/DrawList.hpp"
#include "engine/backend/sdl/LayerCache.hpp"
#include "engine/backend/sdl/SpriteTextures.hpp"
#include "engine/backend/sdl/TextRenderer.hpp"

namespace engine {

class Button;
class Camera;
class Dropdown;
class Image;
class Text;
class Widget;

// Draws what the engine holds, for the current screen size:
// the camera's background, canvases with a negative sorting order, the world's sprite renderers
// through Camera::Main() (by sorting order, then creation order), the other canvases, open
// dropdown lists and the caret of the focused input field on top. Sprites and images land on
// whole pixels. Draw builds the frame's list of calls (making the textures it needs); Render sends
// them to the renderer's current target.
class SceneRenderer {
 public:
  explicit SceneRenderer(SDL_Renderer* renderer);
  // Loads the fonts; false, with the reason, when they cannot be read.
  bool Load(std::string& error);

  // Without overlays: what a screen capture shows (canvases marked overlay are left out).
  void Draw(bool withOverlays = true);
  void Render();
  // Where layers are on: draws the list into the layer alone, for later frames to begin with,
  // and returns it (LayerCache::Keep); nullptr otherwise.
  SDL_Texture* KeepAsLayer() { return _layered ? _layers.Keep(_list) : nullptr; }
  // The same for the list just rendered on the window's surface (LayerCache::TakeScreen).
  SDL_Texture* TakeScreenAsLayer() { return _layered ? _layers.TakeScreen(_list) : nullptr; }
  // Called once before the kept layer is next drawn on, replaced or let go.
  void BeforeLayerChanges(std::function<void()> read) { _layers.BeforeChange(std::move(read)); }
  // Render takes a still beginning of the frame from a kept layer (LayerCache): worth it where
  // every pixel is drawn by the CPU, the software renderer.
  void SetLayered(bool on) { _layered = on; }
  bool Layered() const { return _layered; }
  const LayerCache& Layers() const { return _layers; }
  // The list the last Draw built.
  const DrawList& List() const { return _list; }
  // Changes whenever a texture is destroyed (a list holding it can no longer be trusted).
  long long TextureGeneration() const { return _sprites.Destroyed() + _texts.Destroyed(); }
  // Whether an active overlay canvas would be drawn.
  static bool HasOverlay();
  // Names to the sprite cache every picture the scene holds (hidden ones too) at the size it
  // would be drawn (grown to the largest an animation scales it to), so that the workers
  // rasterise them ahead of need. Draw does it itself now and then, from its second frame on.
  // `shownOnly`: only what is active now, and the round is not counted as one of those (the
  // first frame's: its pictures are made by the workers and the drawing thread together, the
  // largest by this thread before the workers begin).
  void PrefetchScene(bool shownOnly = false);
  // Once a frame after drawing: drops textures not used for a while.
  void EndFrame();
  // Drops every texture (after a render device reset).
  void Clear();

  // The last built list as text, one call a line, each texture named by what it shows (a
  // sprite's file and pixel size, or a line of text with its font and size), so a program of
  // its own can make the same textures and replay the frame:
  //   clear R G B | image TW TH X Y W H R G B A FLIP PATH | text BOLD PX X Y W H R G B A FLIP TEXT
  //   fill X Y W H R G B A | outline X Y W H R G B A | triangle X0 Y0 X1 Y1 X2 Y2 R G B A
  //   clip X Y W H | clip none
  std::string DescribeList() const;

  SpriteTextures& Sprites() { return _sprites; }
  TextRenderer& Texts() { return _texts; }

  // How a button shows its image: disabled (disabledSprite, else dimmed), pressed
  // (pressedSprite, else darkened), or as the image is.
  static void ButtonLook(const Button* button, SpriteRef& sprite, Color& color);

 private:
  void DrawSprites(const Camera& camera);
  void DrawWidget(const Widget& widget);
  void DrawImage(const Image& image);
  // Where an image's sprite lands on screen (kept in its aspect if asked), on whole pixels.
  static SDL_FRect ImageRect(const Image& image, const Sprite& sprite);
  void DrawText(const Text& text);
  void DrawDropdownArrow(const Dropdown& dropdown);
  void DrawDropdownList(const Dropdown& dropdown);
  void DrawCaret();
  void FillRect(const SDL_FRect& rect, Color color);

  SDL_Renderer* _renderer;
  long long _draws = 0;
  long long _lastPrefetch = 0;
  unsigned long long _prefetchVersion = 0;
  int _prefetchScene = 0;
  DrawList _list;
  SpriteTextures _sprites;
  TextRenderer _texts;
  LayerCache _layers;
  bool _layered = false;
  // This frame's widgets in draw order (a member: the frame does not allocate it again).
  std::vector<Widget*> _widgets;
  std::unordered_map<const Image*, const Button*> _imageButtons;
  // The typed text of each shown input field: kept inside its box, its end (the caret) in view.
  std::unordered_set<const Text*> _fieldTexts;
  const Text* _caretText = nullptr;
  bool _caretPlaced = false;
  TextRenderer::Caret _caret;
};

}  // namespace engine
