#include "engine/core/DataFolderLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/core/FileWrite.hpp"

namespace engine {
namespace {

constexpr const char* kRemoveIt = "remove it (the game makes a new one) or start with --data-dir set to another folder";

}  // namespace

DataFolderLock::DataFolderLock(const std::string& folder) : _path(folder + "/" + kFileName) { Take(); }

void DataFolderLock::Take() {
  // Not following a symlink, not waiting on a FIFO: the name must be a plain file of ours.
  _fd = ::open(_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (_fd < 0) {
    const int error = errno;
    const std::string reason = std::strerror(error);
    struct stat st {};
    const bool present = ::lstat(_path.c_str(), &st) == 0;
    // A folder that cannot be written holds nothing a second copy could overwrite.
    if (error == ENOENT || error == EROFS || (error == EACCES && !present)) {
      _detail = "cannot open " + _path + ": " + reason;
      return;
    }
    if (present && S_ISLNK(st.st_mode)) return SetUnusable("it is a symbolic link", kRemoveIt);
    if (present && S_ISDIR(st.st_mode)) return SetUnusable("it is a folder", kRemoveIt);
    return SetUnusable(reason, kRemoveIt);
  }
  struct stat st {};
  if (::fstat(_fd, &st) != 0) return SetUnusable(std::strerror(errno), kRemoveIt);
  if (!S_ISREG(st.st_mode)) return SetUnusable("it is not a regular file", kRemoveIt);
  int rc;
  do {
    rc = ::flock(_fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    _status = Status::Held;
    // The holder's id, for the message the next copy prints; the lock itself is what counts.
    // Written over the last holder's and cut to length only when that one was longer: emptying
    // the file first cost a journaled truncation (a third of a millisecond) on every start.
    std::string pid = std::to_string(::getpid()) + "\n";
    std::string error;
    if (FileWrite::WriteAll(_fd, pid, _path, error) && st.st_size > static_cast<off_t>(pid.size()))
      (void)::ftruncate(_fd, static_cast<off_t>(pid.size()));
    return;
  }
  if (errno != EWOULDBLOCK) {
    return SetUnusable(std::string("the file system gives no lock: ") + std::strerror(errno),
                       "start with --data-dir set to a folder on a local disk");
  }
  _status = Status::InUse;
  char buffer[32] = {};
  ssize_t n = ::pread(_fd, buffer, sizeof buffer - 1, 0);
  for (ssize_t i = 0; i < n && std::isdigit(static_cast<unsigned char>(buffer[i])); ++i) _detail += buffer[i];
  ::close(_fd);
  _fd = -1;
}

void DataFolderLock::SetUnusable(std::string detail, std::string remedy) {
  _status = Status::Unusable;
  _detail = std::move(detail);
  _remedy = std::move(remedy);
  if (_fd >= 0) ::close(_fd);
  _fd = -1;
}

DataFolderLock::~DataFolderLock() {
  // Closing the descriptor releases the lock; the file stays, so that no copy ever locks a file
  // another one has just unlinked.
  if (_fd >= 0) ::close(_fd);
}

}  // namespace engine
