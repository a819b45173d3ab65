#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Crash-safe replacement of small files in the data folder.
class FileWrite {
 public:
  // Writes a fresh temporary sibling of a name of its own (path + ".tmp-" + six characters, made
  // with O_EXCL, so nothing planted at a known name is followed or overwritten), checks every
  // write, flushes it to disk, renames it over the target and flushes the folder, so that a
  // reader or a crash never sees half a file, a power loss cannot bring the old file back, and a
  // full disk never replaces a good file with a short one. A symlink at `path` is replaced, not
  // followed. On failure the target is left as it was and the temporary file is removed.
  static bool ReplaceAtomically(const std::filesystem::path& path, std::string_view content, std::string& error);

  // Removes the temporary files ReplaceAtomically leaves when the process is killed mid-write
  // (and the fixed-name ones of older versions) from `folder`, regular files only. Call it only
  // while holding the folder's lock: another copy's write in progress looks the same. Returns
  // how many went.
  static int RemoveStaleTemporaries(const std::filesystem::path& folder);

  // Writes all of `content` to an open file, retrying interrupted and short writes; `name`
  // goes into the error text.
  static bool WriteAll(int fd, std::string_view content, const std::string& name, std::string& error);
};

}  // namespace engine
