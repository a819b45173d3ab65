/*
 * Reads a stream in chunks of at most 16 KiB, up to a cap.
 */
#include "engine/core/FileRead.hpp"

#include <algorithm>

namespace engine {

bool FileRead::UpTo(std::istream& in, std::size_t maxBytes, std::string& content) {
  const std::size_t limit = maxBytes + 1;
  content.clear();
  char chunk[16 * 1024];
  while (content.size() < limit && in) {
    const std::size_t want = std::min(sizeof chunk, limit - content.size());
    in.read(chunk, static_cast<std::streamsize>(want));
    content.append(chunk, static_cast<std::size_t>(in.gcount()));
  }
  // Hitting the end sets eofbit and failbit but not badbit, so short files succeed.
  return !in.bad();
}

}  // namespace engine
