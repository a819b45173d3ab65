// The bare SDL program the game is measured against: no engine, no game, no store, no network;
// it makes the textures of a draw list the game recorded (zobrin --draw-list FILE) with
// SDL_image and SDL_ttf, and replays its frames the way a plain SDL program draws (whole-pixel
// SDL_Rect destinations), presenting every frame.
//
// bare_sdl --list FILE [--size WxH] [--frames N] [--window] [--lean]
//   --frames N  frames to present, cycling through the list's frames (default 1); 0: until quit
//   --window    a window on the display with an accelerated, vsynced renderer; default: SDL's
//               offscreen driver with the software renderer, as zobrin --headless
//   --lean      the same picture drawn the way a careful hand-written program draws it: art with
//               no see-through pixel is copied unblended where it is drawn at full alpha, not
//               as the game's list says
// Prints "First frame presented (steady clock T ms)" once the first frame is presented and
// "Shutting down (steady clock T ms)" and "frames N" at the end.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// One drawing call of a frame. `kind` decides which of the other fields Draw reads. The texture is
// borrowed from the Loader, which must outlive the frames.
struct Command {
  std::string kind;
  SDL_Texture* texture = nullptr;
  bool opaque = false;  // --lean: copied unblended at full alpha
  SDL_Rect rect{0, 0, 0, 0};
  SDL_Color color{0, 0, 0, 255};
  // For a copy, the SDL_RendererFlip bits: 1 horizontal, 2 vertical.
  int flip = 0;  // clip: 1 with a rectangle, 0 for none
  SDL_Vertex triangle[3]{};
};

struct Options {
  std::string list;
  int width = 540;
  int height = 960;
  long long frames = 1;
  bool window = false;
  bool lean = false;
};

// Returns 1 so that a caller can print the message and give the exit status in one statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "bare_sdl: %s\n", message.c_str());
  return 1;
}

// Halves round away from zero: 10.5 becomes 11 and -10.5 becomes -11. Position and size are
// rounded separately, so x 0.5 with width 10.5 becomes 1 and 11, and the right edge lands on 12
// where the exact one is 11.
SDL_Rect Whole(float x, float y, float w, float h) {
  return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), static_cast<int>(std::lround(w)),
          static_cast<int>(std::lround(h))};
}

Uint8 Byte(int v) { return static_cast<Uint8>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Makes each texture once and owns it along with the fonts. It must be destroyed while the
// renderer and SDL_ttf are still up, as its destructor hands both back.
class Loader {
 public:
  Loader(SDL_Renderer* renderer, bool lean) : _renderer(renderer), _lean(lean) {}
  ~Loader() {
    for (auto& [key, texture] : _textures) SDL_DestroyTexture(texture);
    for (auto& [key, font] : _fonts) TTF_CloseFont(font);
  }
  // Font file paths, regular then bold, filled in from the list's font lines. A font is opened at
  // the first text that needs it, so its line has to come before that text.
  std::string fonts[2];

  // The size is part of the key because an SVG is rasterised at exactly that size: one path at two
  // sizes makes two textures. Other formats load at their own size and are scaled when drawn.
  SDL_Texture* Image(const std::string& path, int w, int h) {
    std::string key = "i" + std::to_string(w) + "x" + std::to_string(h) + path;
    if (auto it = _textures.find(key); it != _textures.end()) return it->second;
    SDL_Surface* surface = nullptr;
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0) {
      if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
        surface = IMG_LoadSizedSVG_RW(rw, w, h);
        // The sized SVG loader leaves the stream open, so it is closed here whether or not the
        // load succeeded.
        SDL_RWclose(rw);
      }
    } else {
      surface = IMG_Load(path.c_str());
    }
    return Keep(key, surface);
  }

  // Text is rendered in white and coloured when drawn, so the same words in several colours share
  // one texture. The key for bold "Score" at 24 is "t1/24|Score"; the first letter keeps texts
  // apart from images.
  SDL_Texture* Text(int bold, int px, const std::string& text) {
    std::string key = "t" + std::to_string(bold) + "/" + std::to_string(px) + "|" + text;
    if (auto it = _textures.find(key); it != _textures.end()) return it->second;
    // A reference into the map, so the font opened on the next line is stored for later texts of
    // this weight and size.
    TTF_Font*& font = _fonts[{bold, px}];
    if (!font) font = TTF_OpenFont(fonts[bold ? 1 : 0].c_str(), px);
    SDL_Surface* surface = font ? TTF_RenderUTF8_Blended(font, text.c_str(), {255, 255, 255, 255}) : nullptr;
    return Keep(key, surface);
  }

 private:
  // Whether every pixel has full alpha (a 32-bit surface, as SDL_image's SVG loader makes).
  static bool Opaque(SDL_Surface* surface) {
    // A format without alpha bits counts as opaque. One with alpha that is not 4 bytes a pixel
    // cannot be read as Uint32 below, and the answer is then no, which merely leaves it blended.
    const Uint32 mask = surface->format->Amask;
    if (!mask) return true;
    if (surface->format->BytesPerPixel != 4) return false;
    for (int y = 0; y < surface->h; ++y) {
      // The pitch is in bytes and may be larger than width times 4, so the row is found in bytes
      // before the cast.
      const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
      for (int x = 0; x < surface->w; ++x)
        if ((row[x] & mask) != mask) return false;
    }
    return true;
  }
  // Takes over the surface and frees it. A failed load is not cached, so the next use of the same
  // key tries again.
  SDL_Texture* Keep(const std::string& key, SDL_Surface* surface) {
    if (!surface) return nullptr;
    // Has to run before the surface is freed. The 'i' test leaves texts out, and without --lean no
    // pixel is examined.
    const bool opaque = _lean && key[0] == 'i' && Opaque(surface);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface);
    SDL_FreeSurface(surface);
    if (texture) {
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
      if (opaque) opaqueTextures.push_back(texture);
    }
    _textures[key] = texture;
    return texture;
  }

 public:
  // Borrowed pointers to the textures found opaque; empty without --lean. main uses it to mark the
  // commands once the list is read.
  std::vector<SDL_Texture*> opaqueTextures;

 private:
  SDL_Renderer* _renderer;
  bool _lean;
  std::map<std::string, SDL_Texture*> _textures;
  std::map<std::pair<int, int>, TTF_Font*> _fonts;
};

// Reads the list and makes every texture it names. False on a line it cannot read.
bool ReadList(const std::string& path, Loader& loader, std::vector<std::vector<Command>>& frames, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind.empty()) continue;
    if (kind == "font") {
      int bold = 0;
      // Skips the spaces after the number, then takes the rest of the line, so a font path may
      // contain spaces.
      words >> bold >> std::ws;
      std::getline(words, loader.fonts[bold ? 1 : 0]);
      continue;
    }
    if (kind == "frame") {
      frames.emplace_back();
      continue;
    }
    // Calls that come before any frame line go into a first frame of their own.
    if (frames.empty()) frames.emplace_back();
    Command c;
    c.kind = kind;
    int r = 0, g = 0, b = 0, a = 255;
    float x = 0, y = 0, w = 0, h = 0;
    if (kind == "clear") {
      words >> r >> g >> b;
    } else if (kind == "image" || kind == "text") {
      int p = 0, q = 0;
      // p and q mean different things: the pixel width and height for an image, the bold flag and
      // font size for a text.
      words >> p >> q >> x >> y >> w >> h >> r >> g >> b >> a >> c.flip;
      std::string rest;
      // Exactly one space is dropped between the numbers and the path or text; further leading
      // spaces belong to the text and are kept.
      if (words.get() != ' ' || !std::getline(words, rest)) rest.clear();
      c.texture = kind == "image" ? loader.Image(rest, p, q) : loader.Text(p, q, rest);
      // From here on images and texts are drawn alike, so Draw needs one branch for both.
      c.kind = "copy";
    } else if (kind == "fill" || kind == "outline") {
      words >> x >> y >> w >> h >> r >> g >> b >> a;
    } else if (kind == "clip") {
      // The first word is either "none" or the rectangle's x, so it is read as text and turned
      // into a number only when a rectangle follows.
      std::string first;
      words >> first;
      c.flip = first != "none";
      if (c.flip) {
        x = std::strtof(first.c_str(), nullptr);
        words >> y >> w >> h;
      }
    } else if (kind == "triangle") {
      // Corners stay fractional, unlike the rectangles, which Whole rounds.
      for (SDL_Vertex& v : c.triangle) words >> v.position.x >> v.position.y;
      words >> r >> g >> b >> a;
    } else {
      error = path + ":" + std::to_string(number) + ": unknown call '" + kind + "'";
      return false;
    }
    // A failed read leaves the stream failed, so this one test covers every field read above. A
    // line with too few numbers ends the reading with its number in the message.
    if (words.fail()) {
      error = path + ":" + std::to_string(number) + ": cannot read '" + line + "'";
      return false;
    }
    c.rect = Whole(x, y, w, h);
    c.color = {Byte(r), Byte(g), Byte(b), Byte(a)};
    for (SDL_Vertex& v : c.triangle) v.color = c.color;
    frames.back().push_back(c);
  }
  if (frames.empty()) {
    error = path + " holds no frame";
    return false;
  }
  return true;
}

void Draw(SDL_Renderer* renderer, const std::vector<Command>& frame) {
  for (const Command& c : frame) {
    if (c.kind == "clear") {
      // Blending is switched off here and on again for fills and outlines, since the draw blend
      // mode stays on the renderer from one call to the next.
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, 255);
      SDL_RenderClear(renderer);
    } else if (c.kind == "copy") {
      // An image or text that could not be made leaves a gap in the picture and does not stop the
      // run.
      if (!c.texture) continue;
      // Colour and alpha are kept in the texture, and several commands may share it, so both are
      // set before every copy; otherwise the previous user's tint would remain.
      SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
      SDL_SetTextureAlphaMod(c.texture, c.color.a);
      // The blend mode stays in the texture too, so it is chosen each time: alpha 255 copies
      // unblended, while 128 in a fade goes back to blending.
      if (c.opaque) SDL_SetTextureBlendMode(c.texture, c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      if (c.flip) SDL_RenderCopyEx(renderer, c.texture, nullptr, &c.rect, 0, nullptr, static_cast<SDL_RendererFlip>(c.flip));
      else SDL_RenderCopy(renderer, c.texture, nullptr, &c.rect);
    } else if (c.kind == "clip") {
      // The clip applies to all later calls, and carries into the next frame unless a "clip none"
      // ends it.
      SDL_RenderSetClipRect(renderer, c.flip ? &c.rect : nullptr);
    } else if (c.kind == "triangle") {
      SDL_RenderGeometry(renderer, nullptr, c.triangle, 3, nullptr, 0);
    } else {
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
      if (c.kind == "fill") SDL_RenderFillRect(renderer, &c.rect);
      else SDL_RenderDrawRect(renderer, &c.rect);
    }
  }
}

// An option that needs a value but comes last matches no branch and fails the parse, as does a
// size such as "540", where sscanf reads one number and not two.
bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool hasValue = i + 1 < argc;
    if (a == "--list" && hasValue) o.list = argv[++i];
    else if (a == "--size" && hasValue && std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) == 2) continue;
    else if (a == "--frames" && hasValue) o.frames = std::atoll(argv[++i]);
    else if (a == "--window") o.window = true;
    else if (a == "--lean") o.lean = true;
    else return false;
  }
  return !o.list.empty() && o.width > 0 && o.height > 0 && o.frames >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options))
    return Fail("usage: bare_sdl --list FILE [--size WxH] [--frames N] [--window] [--lean]");
  if (!options.window) {
    // SDL picks its video driver during SDL_Init, so these hints must be set before it.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return Fail(SDL_GetError());
  SDL_Window* window = SDL_CreateWindow("bare_sdl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                        options.height, 0);
  if (!window) return Fail(SDL_GetError());
  Uint32 flags = options.window ? SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC : SDL_RENDERER_SOFTWARE;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
  // With no accelerated renderer the window falls back to software, which is created without
  // vsync, so frames are then not paced by the display.
  if (!renderer && options.window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) return Fail(SDL_GetError());
  if (TTF_Init() != 0) return Fail(TTF_GetError());

  int status = 0;
  long long presented = 0;
  {
    // The enclosing block ends the Loader's life before TTF_Quit and SDL_DestroyRenderer below,
    // which its textures and fonts depend on.
    Loader loader(renderer, options.lean);
    std::vector<std::vector<Command>> frames;
    std::string error;
    // All textures are made here, before the first frame, so the time of the first frame includes
    // all loading and the later ones load nothing.
    if (!ReadList(options.list, loader, frames, error)) {
      status = Fail(error);
    } else {
      for (auto& frame : frames)
        for (Command& c : frame)
          c.opaque = c.texture && std::find(loader.opaqueTextures.begin(), loader.opaqueTextures.end(), c.texture) !=
                                      loader.opaqueTextures.end();
      bool quit = false;
      while (!quit && (options.frames == 0 || presented < options.frames)) {
        SDL_Event event;
        // Empties the event queue once per frame. After a quit event the current frame is still
        // drawn and counted, and then the loop ends.
        while (SDL_PollEvent(&event))
          if (event.type == SDL_QUIT) quit = true;
        // Cycles through the list: with 3 frames, the call with presented = 4 draws frame 1.
        // ReadList refuses a list without frames, so the divisor is not zero.
        Draw(renderer, frames[static_cast<size_t>(presented) % frames.size()]);
        SDL_RenderPresent(renderer);
        if (++presented == 1) {
          auto now = std::chrono::steady_clock::now().time_since_epoch();
          std::fprintf(stderr, "First frame presented (steady clock %f ms)\n",
                       std::chrono::duration<double, std::milli>(now).count());
        }
      }
    }
  }
  // Taken after the textures and fonts are freed but before SDL itself shuts down. It is printed
  // on a failed list too, with 0 frames.
  std::fprintf(stderr, "Shutting down (steady clock %f ms)\n",
               std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count());
  std::fprintf(stderr, "frames %lld\n", presented);
  TTF_Quit();
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return status;
}
