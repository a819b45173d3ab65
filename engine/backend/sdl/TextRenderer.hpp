#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/backend/sdl/DrawList.hpp"
#include "engine/backend/sdl/TextLayout.hpp"
#include "engine/core/Math.hpp"
#include "engine/ui/Text.hpp"

namespace engine {

// UTF-8 text with DejaVu Sans through SDL_ttf: our own line breaking (TextLayout), one white
// texture per line, tinted when drawn, so one rendering serves every colour and alignment.
// Rendered texts are cached and dropped when unused for a while.
class TextRenderer {
 public:
  struct Line {
    SDL_Texture* texture = nullptr;  // nullptr for an empty line
    int width = 0;
    int height = 0;
  };
  struct Block {
    std::vector<Line> lines;
    std::vector<std::string> texts;  // the lines' text
    int pixelSize = 0;
    bool bold = false;
    int lineSkip = 0;
    int lineHeight = 0;
    long long lastUsed = 0;
  };
  // Where the text ends (for a caret), in screen pixels.
  struct Caret {
    float x = 0;
    float y = 0;
    float height = 0;
  };

  explicit TextRenderer(SDL_Renderer* renderer);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Reads the regular font file and checks the bold one can be read (it is read on first use);
  // false, with the reason, when one is missing or unreadable.
  bool Load(std::string& error);
  // Regular or bold DejaVu Sans: the assets folder's fonts/ first, then the build's copy.
  static std::string FontPath(bool bold);

  // `text` laid out (wrapped at wrapWidth pixels when > 0) and rendered at pixelSize; nullptr
  // when it cannot be rendered.
  const Block* Get(const std::string& text, int pixelSize, bool bold, int wrapWidth);
  // Adds the block's lines to the list.
  Caret Draw(DrawList& list, const Block& block, const SDL_FRect& rect, TextAlign align, TextVerticalAlign verticalAlign,
             Color color);
  // The block and line number a texture of this cache draws; false when it is not one of them.
  bool Find(SDL_Texture* texture, const Block*& block, size_t& line) const;
  // Width in pixels of one line of text.
  int Measure(const std::string& text, int pixelSize, bool bold);
  // The pixel size at which the text fits the box (TextLayout::FitPixels), remembered.
  int FitPixels(const std::string& text, const TextBox& box, bool bold);

  // Once a frame: drops texts not drawn for a while.
  void EndFrame();
  // Drops every texture (the renderer lost them).
  void Clear();
  size_t OpenFonts() const { return _fonts.size(); }
  // How many times textures were destroyed.
  long long Destroyed() const { return _destroyed; }
  // The textures the last EndFrame destroyed.
  const std::vector<SDL_Texture*>& DestroyedInEndFrame() const { return _destroyedNow; }
  // Milliseconds spent making lines of text (fonts opened, lines rendered, textures made) since
  // the last call.
  double TakeRenderMs() { return std::exchange(_renderMs, 0.0); }

 private:
  TTF_Font* Font(bool bold, int pixelSize);

  // A font file's bytes for FreeType. On the Linux desktop the file is mapped: only the pages
  // FreeType and HarfBuzz read become resident, where a copy would keep all of a 0.7 MB face.
  // Elsewhere (Android's packaged assets) it is read whole, in one call.
  class FontBytes {
   public:
    FontBytes() = default;
    FontBytes(const FontBytes&) = delete;
    FontBytes& operator=(const FontBytes&) = delete;
    ~FontBytes();
    bool Load(const std::string& path);
    bool Empty() const { return Size() == 0; }
    const void* Data() const { return _map ? _map : _copy.data(); }
    size_t Size() const { return _map ? _mapSize : _copy.size(); }

   private:
    std::vector<char> _copy;
    void* _map = nullptr;
    size_t _mapSize = 0;
  };

  SDL_Renderer* _renderer;
  FontBytes _fontData[2];  // regular, bold; empty until read
  bool _unreadable[2] = {false, false};
  // Fitting and resizing open many sizes; one not used for a while is closed again.
  struct OpenFont {
    TTF_Font* font = nullptr;
    long long lastUsed = 0;
  };
  std::map<std::pair<bool, int>, OpenFont> _fonts;
  std::unordered_map<std::string, Block> _blocks;
  struct Fit {
    int pixels = 0;
    long long lastUsed = 0;
  };
  std::unordered_map<std::string, Fit> _fits;
  long long _frame = 0;
  long long _destroyed = 0;
  double _renderMs = 0;
  std::vector<SDL_Texture*> _destroyedNow;
  bool _loggedFailure = false;
};

}  // namespace engine
