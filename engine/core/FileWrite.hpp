#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Crash-safe replacement of small files in the data folder.
class FileWrite {
 public:
  // Writes a temporary sibling (path + ".tmp"), checks every write, flushes it to disk and
  // renames it over the target, so that a reader or a crash never sees half a file and a full
  // disk never replaces a good file with a short one. On failure the target is left as it was
  // and the temporary file is removed.
  static bool ReplaceAtomically(const std::filesystem::path& path, std::string_view content, std::string& error);

  // Writes all of `content` to an open file, retrying interrupted and short writes; `name`
  // goes into the error text.
  static bool WriteAll(int fd, std::string_view content, const std::string& name, std::string& error);
};

}  // namespace engine
