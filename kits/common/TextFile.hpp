#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/FileRead.hpp"

namespace kits::common {

// Small whole-file reads and crash-safe replacement of the kits' files in the data folder.
class TextFile {
 public:
  using Status = engine::FileRead::Status;
  using ReadResult = engine::FileRead::Result;

  // Anything but a regular file at `path` (a symlink, a FIFO, a folder) is an Error, read
  // neither through nor waited on.
  static ReadResult Read(const std::filesystem::path& path, std::size_t maxBytes);

  // Writes a fresh temporary sibling, flushes it to disk and renames it over the target, so that
  // a reader or a crash never sees half a file (engine::FileWrite::ReplaceAtomically). On failure
  // the target is left as it was.
  static bool WriteAtomically(const std::filesystem::path& path, std::string_view content,
                              std::string& error);

  // Writes all of `content` to an open file, retrying interrupted and short writes; `name`
  // goes into the error text.
  static bool WriteAll(int fd, std::string_view content, const std::string& name, std::string& error);
};

}  // namespace kits::common
