#pragma once
#include <string>

namespace engine {

// An advisory lock on a data folder, held for as long as the object lives, so that a second copy
// of the game on the same folder finds out before either of them writes: two processes would
// each overwrite the other's lifetime score and screenshot. The lock is the kernel's (flock on a
// file in the folder): a copy that crashes or is killed releases it at once.
class DataFolderLock {
 public:
  enum class Status {
    Held,         // this process holds the folder
    InUse,        // another process holds it
    Unusable,     // the folder can be written but its lock cannot be taken (the name is a folder,
                  // a symlink or a special file, it has no permissions, the file system has no
                  // flock): the game must not run unguarded
    Unavailable,  // no lock could be made because the folder cannot be written (read-only or
                  // missing): nothing to guard
  };
  static constexpr const char* kFileName = "zobrin.lock";

  explicit DataFolderLock(const std::string& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  Status GetStatus() const { return _status; }
  // InUse: the holder's process id as it wrote it, when readable; Unusable and Unavailable: why.
  const std::string& Detail() const { return _detail; }
  // Unusable: what the player can do about it.
  const std::string& Remedy() const { return _remedy; }
  const std::string& FilePath() const { return _path; }

 private:
  void Take();
  void SetUnusable(std::string detail, std::string remedy);

  int _fd = -1;
  Status _status = Status::Unavailable;
  std::string _path;
  std::string _detail;
  std::string _remedy;
};

}  // namespace engine
