#include "engine/core/AssetFile.hpp"

#include <SDL_rwops.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace engine {
namespace {

struct RwCloser {
  void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};
using RwPtr = std::unique_ptr<SDL_RWops, RwCloser>;

// Reads up to `limit` bytes into `out` (replacing it).
void ReadUpTo(SDL_RWops* rw, std::size_t limit, std::string& out) {
  out.clear();
  char chunk[16 * 1024];
  while (out.size() < limit) {
    const std::size_t want = std::min(sizeof chunk, limit - out.size());
    const std::size_t got = SDL_RWread(rw, chunk, 1, want);
    out.append(chunk, got);
    // SDL 2 tells an end of file from an error only through SDL_GetError: a short read ends it
    // either way, and an error leaves the error text set.
    if (got < want) break;
  }
}

}  // namespace

AssetFile::ReadResult AssetFile::Read(const std::string& path, std::size_t maxBytes) {
  ReadResult result;
  errno = 0;
  SDL_ClearError();
  RwPtr rw(SDL_RWFromFile(path.c_str(), "rb"));
  if (!rw) {
#ifdef __ANDROID__
    // An asset that is not in the APK: AAssetManager gives no reason.
    const bool absent = true;
#else
    const bool absent = errno == ENOENT;
#endif
    result.status = absent ? Status::Absent : Status::Error;
    result.error = errno != 0 ? std::strerror(errno) : SDL_GetError();
    return result;
  }
  std::string content;
  SDL_ClearError();
  ReadUpTo(rw.get(), maxBytes + 1, content);
  if (const char* error = SDL_GetError(); error && *error) {
    result.error = std::string("read failed: ") + error;
    return result;
  }
  return FileRead::Bounded(std::move(content), maxBytes);
}

bool AssetFile::Head(const std::string& path, std::size_t bytes, std::string& head) {
  RwPtr rw(SDL_RWFromFile(path.c_str(), "rb"));
  if (!rw) return false;
  SDL_ClearError();
  ReadUpTo(rw.get(), bytes, head);
  const char* error = SDL_GetError();
  return !(error && *error);
}

}  // namespace engine
