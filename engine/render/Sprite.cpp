#include "engine/render/Sprite.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>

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

// Width and height of an SVG from its root element (width/height attributes, else the viewBox).
bool SvgSize(const std::string& path, Vector2& size) {
  std::ifstream in(path);
  if (!in) return false;
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  auto svgPos = head.find("<svg");
  if (svgPos == std::string::npos) return false;
  std::string tag = head.substr(svgPos, head.find('>', svgPos) - svgPos);
  std::smatch m;
  static const std::regex w(R"(\swidth\s*=\s*["']([0-9.]+))"), h(R"(\sheight\s*=\s*["']([0-9.]+))"),
      vb(R"(viewBox\s*=\s*["']\s*[-0-9.]+[\s,]+[-0-9.]+[\s,]+([0-9.]+)[\s,]+([0-9.]+))");
  float fw = 0, fh = 0;
  if (std::regex_search(tag, m, w)) fw = std::strtof(m[1].str().c_str(), nullptr);
  if (std::regex_search(tag, m, h)) fh = std::strtof(m[1].str().c_str(), nullptr);
  if ((fw <= 0 || fh <= 0) && std::regex_search(tag, m, vb)) {
    fw = std::strtof(m[1].str().c_str(), nullptr);
    fh = std::strtof(m[2].str().c_str(), nullptr);
  }
  if (fw <= 0 || fh <= 0) return false;
  size = {fw, fh};
  return true;
}

bool PngSize(const std::string& path, Vector2& size) {
  std::ifstream in(path, std::ios::binary);
  unsigned char header[24];
  if (!in.read(reinterpret_cast<char*>(header), 24)) return false;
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

std::string Assets::Path(const std::string& relative) { return Root() + "/" + relative; }

SpriteRef Assets::GetSprite(const std::string& name) {
  auto& cache = S().cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  for (const char* ext : {".svg", ".png"}) {
    std::string path = Path("art/" + name + ext);
    if (!std::filesystem::exists(path)) continue;
    Vector2 size;
    bool ok = std::string(ext) == ".svg" ? SvgSize(path, size) : PngSize(path, size);
    if (!ok) {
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
