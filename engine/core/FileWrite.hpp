#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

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

  // Like create_directories, but the folder itself is made the user's alone (0700): the files in
  // it are 0600, and a folder that others may list would still tell them what is there. Parents
  // are made as usual, and a folder that already exists keeps its permissions (it may be one
  // the player chose with --data-dir).
  static void CreatePrivateFolder(const std::filesystem::path& path, std::error_code& ec);

  // Writes all of `content` to an open file, retrying interrupted and short writes; `name`
  // goes into the error text.
  static bool WriteAll(int fd, std::string_view content, const std::string& name, std::string& error);
};

}  // namespace engine
