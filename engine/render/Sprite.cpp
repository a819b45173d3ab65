#include "engine/render/Sprite.hpp"

#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>
#include <string_view>

#include "engine/core/AssetFile.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {

struct AssetState {
  std::string root;
  std::map<std::string, SpriteRef> cache;
};

AssetState& S() {
  static AssetState s;
  return s;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The quoted value of a tag's attribute, or empty. The name must follow white space, so that
// stroke-width is no width.
std::string_view Attribute(std::string_view tag, std::string_view name) {
  for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    if (at == 0 || !IsSpace(tag[at - 1])) continue;
    size_t i = at + name.size();
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
    const char quote = tag[i++];
    size_t end = tag.find(quote, i);
    if (end == std::string_view::npos) return {};
    return tag.substr(i, end - i);
  }
  return {};
}

// The leading numbers of a value ("100", "100px", "0 0 64 32", "0,0,64,32"), at most `count`;
// reading stops at the first thing that is no number.
int Numbers(std::string_view value, float* out, int count) {
  std::string text(value);
  const char* p = text.c_str();
  int n = 0;
  while (n < count) {
    while (*p == ',' || IsSpace(*p)) ++p;
    char* end = nullptr;
    float v = std::strtof(p, &end);
    if (end == p) break;
    out[n++] = v;
    p = end;
  }
  return n;
}

// Width and height of an SVG from its root element (width/height attributes, else the viewBox).
// A plain scan rather than regular expressions: every sprite is sized this way while the first
// scene is built, and std::regex costs more than the rest of that put together in the browser.
bool SvgSize(const std::string& head, Vector2& size) {
  auto svgPos = head.find("<svg");
  if (svgPos == std::string::npos) return false;
  std::string_view tag = std::string_view(head).substr(svgPos, head.find('>', svgPos) - svgPos);
  float fw = 0, fh = 0;
  Numbers(Attribute(tag, "width"), &fw, 1);
  Numbers(Attribute(tag, "height"), &fh, 1);
  float box[4] = {};
  if ((fw <= 0 || fh <= 0) && Numbers(Attribute(tag, "viewBox"), box, 4) == 4) {
    fw = box[2];
    fh = box[3];
  }
  if (!(fw > 0 && fh > 0)) return false;
  size = {fw, fh};
  return true;
}

bool PngSize(const std::string& head, Vector2& size) {
  if (head.size() < 24) return false;
  const auto* header = reinterpret_cast<const unsigned char*>(head.data());
  if (header[0] != 0x89 || header[1] != 'P') return false;
  auto be = [&](int o) { return (header[o] << 24) | (header[o + 1] << 16) | (header[o + 2] << 8) | header[o + 3]; };
  size = {static_cast<float>(be(16)), static_cast<float>(be(20))};
  return size.x > 0 && size.y > 0;
}

}  // namespace

void Assets::SetRoot(const std::string& root) {
  S().root = root;
  S().cache.clear();
}

const std::string& Assets::Root() {
  if (S().root.empty()) {
    if (const char* env = std::getenv("ZOBRIN_ASSETS"); env && *env) S().root = env;
#ifdef ZOBRIN_DEFAULT_ASSETS
    else S().root = ZOBRIN_DEFAULT_ASSETS;
#endif
  }
  return S().root;
}

// With no root (Android), asset paths stay relative: SDL reads those from the APK's assets.
std::string Assets::Path(const std::string& relative) { return Root().empty() ? relative : Root() + "/" + relative; }

SpriteRef Assets::GetSprite(const std::string& name) {
  auto& cache = S().cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  for (const char* ext : {".svg", ".png"}) {
    std::string path = Path("art/" + name + ext);
    // Asset reads go through SDL, which reaches the APK's assets on Android.
    std::string head;
    if (!AssetFile::Head(path, std::string(ext) == ".svg" ? 4096 : 24, head)) continue;
    Vector2 size;
    bool ok = std::string(ext) == ".svg" ? SvgSize(head, size) : PngSize(head, size);
    if (!ok) {
      // NOLINTNEXTLINE(performance-inefficient-string-concatenation): once, on the way out
      Log::Error("Sprite '" + name + "': cannot read the size of " + path);
      return nullptr;
    }
    auto sprite = std::make_shared<Sprite>(Sprite{name, path, size, {0.5f, 0.5f}});
    cache[name] = sprite;
    return sprite;
  }
  Log::Error("Sprite '" + name + "' not found under " + Path("art"));
  return nullptr;
}

SpriteRef Assets::MakeSprite(const std::string& name, Vector2 size, const std::string& path) {
  return std::make_shared<Sprite>(Sprite{name, path, size, {0.5f, 0.5f}});
}

void Assets::ClearCache() { S().cache.clear(); }

}  // namespace engine
