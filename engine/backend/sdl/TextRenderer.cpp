/*
 * Turns strings into textures kept from frame to frame and queues them for drawing. Get looks a
 * text up by size, weight, wrap width and content, and on a miss breaks it with TextLayout and
 * renders it; Draw then places the resulting block in a rectangle. Fonts, blocks and fitted sizes
 * sit in three maps whose entries carry the frame of their last use. EndFrame advances the frame
 * counter and drops what has been idle too long, so a block pointer from Get is meant for the
 * current frame, not for keeping.
 */
#include "engine/backend/sdl/TextRenderer.hpp"

#if defined(__linux__) && !defined(__ANDROID__)
#define ZOBRIN_MAP_FONTS 1
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/backend/sdl/TextLayout.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {
namespace {

// An entry last used in frame 10 survives until EndFrame brings the counter to 131, the first
// value more than 120 past it.
constexpr long long kUnusedFramesKept = 120;
// Sizes are clamped to 1..1024 before they reach Font, so a request for 5000 shares the font
// opened for 1024.
constexpr int kMaxPixelSize = 1024;

// Rounds rather than truncates: 0.5 becomes 127.5 and then 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }

// The whole file in one read (SDL's files also reach Android's packaged assets).
bool ReadFile(const std::string& path, std::vector<char>& data) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return false;
  // SDL_RWsize is negative when the size cannot be told; the check on the next line keeps such a
  // value from being cast to a huge size_t.
  Sint64 size = SDL_RWsize(rw);
  bool ok = size > 0;
  if (ok) {
    data.resize(static_cast<size_t>(size));
    // With an element size of 1 the result is a byte count, so a short read fails the comparison.
    ok = SDL_RWread(rw, data.data(), 1, data.size()) == data.size();
  }
  SDL_RWclose(rw);
  // The buffer was already resized; left filled, it would make FontBytes::Empty false and pass
  // partial bytes off as a font.
  if (!ok) data.clear();
  return ok;
}

// Only opens the file, so a missing font is noticed at startup without reading its bytes.
bool Readable(const std::string& path) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return false;
  SDL_RWclose(rw);
  return true;
}

}  // namespace

TextRenderer::FontBytes::~FontBytes() {
#ifdef ZOBRIN_MAP_FONTS
  // Load stores the address only when mmap succeeded, so MAP_FAILED never gets here.
  if (_map) munmap(_map, _mapSize);
#endif
}

bool TextRenderer::FontBytes::Load(const std::string& path) {
#ifdef ZOBRIN_MAP_FONTS
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st {};
    void* map = MAP_FAILED;
    // mmap refuses a length of zero, and only a regular file has a size worth mapping.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
      map = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    // A mapping outlives its descriptor, so the descriptor can be closed whether or not mmap
    // worked.
    close(fd);
    if (map != MAP_FAILED) {
      _map = map;
      _mapSize = static_cast<size_t>(st.st_size);
      return true;
    }
  }
#endif
  // Also the fallback when opening or mapping failed above.
  return ReadFile(path, _copy);
}

TextRenderer::TextRenderer(SDL_Renderer* renderer) : _renderer(renderer) {}

// The open fonts read from _fontData, so they are closed here in the body, before the members are
// destroyed. The textures belong to the renderer, which must still exist at this point.
TextRenderer::~TextRenderer() {
  Clear();
  for (auto& [key, open] : _fonts) TTF_CloseFont(open.font);
}

std::string TextRenderer::FontPath(bool bold) {
  const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  std::string inAssets = Assets::Path(std::string("fonts/") + file);
  if (!Assets::Root().empty() && std::filesystem::exists(inAssets)) return inAssets;
#ifdef ZOBRIN_BUILD_FONT_DIR
  return std::string(ZOBRIN_BUILD_FONT_DIR) + "/" + file;
#else
  // Returned even when the check above did not find it; a missing file then shows up when it is
  // opened.
  return inAssets;
#endif
}

bool TextRenderer::Load(std::string& error) {
  // The regular face draws the first frame; the bold one is read when a text first asks for it.
  std::string regular = FontPath(false), bold = FontPath(true);
  // Names the first font that fails: the bold one is not looked at when the regular one cannot be
  // loaded.
  std::string missing = !_fontData[0].Load(regular) ? regular : !Readable(bold) ? bold : "";
  if (!missing.empty()) {
    error = "cannot read the font " + missing + " (DejaVu Sans comes from Debian's fonts-dejavu-core)";
    return false;
  }
  return true;
}

// Returns the open font for this weight and size, opening it on a miss. The map keeps ownership,
// so callers must not close it; nullptr means the file could not be read or opened.
TTF_Font* TextRenderer::Font(bool bold, int pixelSize) {
  auto key = std::make_pair(bold, pixelSize);
  if (auto it = _fonts.find(key); it != _fonts.end()) {
    it->second.lastUsed = _frame;
    return it->second.font;
  }
  FontBytes& data = _fontData[bold ? 1 : 0];
  if (data.Empty()) {
    // Remembered per weight, so a failed read is logged once and not tried again on every text.
    bool& unreadable = _unreadable[bold ? 1 : 0];
    if (unreadable || !data.Load(FontPath(bold))) {
      if (!unreadable) Log::Error("Text: cannot read the font " + FontPath(bold));
      unreadable = true;
      return nullptr;
    }
  }
  // SDL does not copy this memory: the bytes must stay in place for as long as the font is open.
  SDL_RWops* rw = SDL_RWFromConstMem(data.Data(), static_cast<int>(data.Size()));
  // The 1 hands rw over to SDL_ttf, which closes it even when opening fails.
  TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
  if (!font) {
    if (!_loggedFailure) Log::Error(std::string("Text: cannot open the font: ") + TTF_GetError());
    _loggedFailure = true;
    return nullptr;
  }
  _fonts[key] = {font, _frame};
  return font;
}

int TextRenderer::Measure(const std::string& text, int pixelSize, bool bold) {
  TTF_Font* font = Font(bold, std::clamp(pixelSize, 1, kMaxPixelSize));
  int w = 0, h = 0;
  // An empty text, a missing font and a failed measurement all count as zero width.
  if (!font || text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

int TextRenderer::FitPixels(const std::string& text, const TextBox& box, bool bold) {
  // The text goes last, after the fields that shape the result, so its content cannot be mistaken
  // for one of them. "Hi" in a wrapping 200 by 40 box, sizes 32 down to 16, regular, gives
  // "200x40w32-16r|Hi".
  std::string key = std::to_string(box.width) + 'x' + std::to_string(box.height) + (box.wrap ? 'w' : 'n') +
                    std::to_string(box.maxPixels) + '-' + std::to_string(box.minPixels) + (bold ? 'b' : 'r') + '|' +
                    text;
  if (auto it = _fits.find(key); it != _fits.end()) {
    it->second.lastUsed = _frame;
    return it->second.pixels;
  }
  auto measure = [&](const std::string& s, int px) { return Measure(s, px, bold); };
  auto metrics = [&](int px) {
    TTF_Font* font = Font(bold, std::clamp(px, 1, kMaxPixelSize));
    return font ? TextMetrics{TTF_FontLineSkip(font), TTF_FontHeight(font)} : TextMetrics{};
  };
  int pixels = TextLayout::FitPixels(text, box, measure, metrics);
  _fits[key] = {pixels, _frame};
  return pixels;
}

const TextRenderer::Block* TextRenderer::Get(const std::string& text, int pixelSize, bool bold, int wrapWidth) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  // Zero and negative widths both mean no wrapping and share one entry. "Hello" in bold at 24,
  // wrapped at 300, gives "24b300|Hello".
  std::string key = std::to_string(pixelSize) + (bold ? "b" : "r") + std::to_string(std::max(wrapWidth, 0)) + '|' + text;
  if (auto it = _blocks.find(key); it != _blocks.end()) {
    it->second.lastUsed = _frame;
    return &it->second;
  }
  // Started after the lookup, so cached texts add nothing to the render time.
  const Uint64 start = SDL_GetPerformanceCounter();
  TTF_Font* font = Font(bold, pixelSize);
  if (!font) return nullptr;
  Block block;
  block.lineSkip = TTF_FontLineSkip(font);
  block.lineHeight = TTF_FontHeight(font);
  block.lastUsed = _frame;
  block.pixelSize = pixelSize;
  block.bold = bold;
  auto measure = [&](const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
  };
  const SDL_Color white{255, 255, 255, 255};
  for (const TextLine& line : TextLayout::Break(text, wrapWidth, measure)) {
    Line out;
    if (!line.text.empty()) {
      SDL_Surface* surface = TTF_RenderUTF8_Blended(font, line.text.c_str(), white);
      if (surface) {
        out.texture = SDL_CreateTextureFromSurface(_renderer, surface);
        // The size comes from the rendered surface, not from the layout's measurement, so the
        // texture is later drawn unscaled.
        out.width = surface->w;
        out.height = surface->h;
        SDL_FreeSurface(surface);
        if (out.texture) SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
      }
      if (!out.texture && !_loggedFailure) {
        Log::Error(std::string("Text: cannot render a line: ") + SDL_GetError());
        _loggedFailure = true;
      }
    }
    // Pushed even without a texture: lines and texts must keep the same indices, and an empty line
    // must still take up its height.
    block.lines.push_back(out);
    block.texts.push_back(line.text);
  }
  _renderMs += static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
               static_cast<double>(SDL_GetPerformanceFrequency());
  // An unordered_map keeps its elements in place when others are inserted, so this pointer holds
  // until EndFrame or Clear erases the entry.
  return &_blocks.emplace(std::move(key), std::move(block)).first->second;
}

TextRenderer::Caret TextRenderer::Draw(DrawList& list, const Block& block, const SDL_FRect& rect, TextAlign align,
                                       TextVerticalAlign verticalAlign, Color color) {
  int count = static_cast<int>(block.lines.size());
  // The last line counts with its height instead of the skip: three lines with skip 20 and height
  // 24 take 2 * 20 + 24 = 64.
  float total = count > 0 ? static_cast<float>((count - 1) * block.lineSkip + block.lineHeight) : 0.0f;
  float top = rect.y;
  if (verticalAlign == TextVerticalAlign::Middle) top = rect.y + (rect.h - total) * 0.5f;
  if (verticalAlign == TextVerticalAlign::Bottom) top = rect.y + rect.h - total;
  auto lineX = [&](int width) {
    float w = static_cast<float>(width);
    if (align == TextAlign::Center) return rect.x + (rect.w - w) * 0.5f;
    if (align == TextAlign::Right) return rect.x + rect.w - w;
    return rect.x;
  };
  // Stands only for a block without lines; otherwise the loop leaves the caret at the end of the
  // last line.
  Caret caret{lineX(0), top, static_cast<float>(block.lineHeight)};
  for (int i = 0; i < count; ++i) {
    const Line& line = block.lines[static_cast<size_t>(i)];
    // Whole pixels keep the glyphs from being smeared by filtering. Each y is rounded from the
    // exact top, so errors do not add up from line to line.
    float x = std::round(lineX(line.width));
    float y = std::round(top + static_cast<float>(i * block.lineSkip));
    if (line.texture) {
      list.Copy(line.texture, {x, y, static_cast<float>(line.width), static_cast<float>(line.height)},
                {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)});
    }
    caret = {x + static_cast<float>(line.width), y, static_cast<float>(block.lineHeight)};
  }
  return caret;
}

// Searches every cached block in turn; the outputs are left untouched when nothing matches.
bool TextRenderer::Find(SDL_Texture* texture, const Block*& block, size_t& line) const {
  for (const auto& [key, b] : _blocks)
    for (size_t i = 0; i < b.lines.size(); ++i)
      if (b.lines[i].texture == texture) {
        block = &b;
        line = i;
        return true;
      }
  return false;
}

void TextRenderer::EndFrame() {
  ++_frame;
  // Holds the textures of one call only. They are already destroyed when listed, so the pointers
  // serve for comparison and must not be used for drawing.
  _destroyedNow.clear();
  std::erase_if(_fits, [this](const auto& entry) { return _frame - entry.second.lastUsed > kUnusedFramesKept; });
  // Blocks keep textures and copied metrics, not the font, so closing a font leaves rendered texts
  // intact.
  std::erase_if(_fonts, [this](const auto& entry) {
    if (_frame - entry.second.lastUsed <= kUnusedFramesKept) return false;
    TTF_CloseFont(entry.second.font);
    return true;
  });
  for (auto it = _blocks.begin(); it != _blocks.end();) {
    if (_frame - it->second.lastUsed > kUnusedFramesKept) {
      for (auto& line : it->second.lines)
        if (line.texture) {
          SDL_DestroyTexture(line.texture);
          _destroyedNow.push_back(line.texture);
        }
      // Counts dropped blocks, not single textures; Clear adds one for the whole cache.
      ++_destroyed;
      it = _blocks.erase(it);
    } else {
      ++it;
    }
  }
}

// Block pointers from Get dangle after this. The fonts stay open, as they do not depend on the
// renderer.
void TextRenderer::Clear() {
  for (auto& [key, block] : _blocks)
    for (auto& line : block.lines)
      if (line.texture) SDL_DestroyTexture(line.texture);
  if (!_blocks.empty()) ++_destroyed;
  _blocks.clear();
  _fits.clear();
}

}  // namespace engine
