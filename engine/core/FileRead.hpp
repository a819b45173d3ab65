#pragma once
#include <cstddef>
#include <istream>
#include <string>

namespace engine {

// Bounded reads of small files of unknown size.
class FileRead {
 public:
  // Reads what `in` holds into `content` (replacing it), but never more than maxBytes + 1 bytes, so that a
  // caller can tell a file over its limit (content.size() > maxBytes) without trusting a size
  // reported before opening. Memory grows with what was read, not with the limit. Returns false
  // when the stream failed for another reason than its end.
  static bool UpTo(std::istream& in, std::size_t maxBytes, std::string& content);
};

}  // namespace engine
