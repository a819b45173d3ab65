#include "engine/core/DataFolderLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/core/FileWrite.hpp"

namespace engine {

DataFolderLock::DataFolderLock(const std::string& folder) {
  const std::string path = folder + "/" + kFileName;
  _fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (_fd < 0) {
    _detail = "cannot open " + path + ": " + std::strerror(errno);
    return;
  }
  int rc;
  do {
    rc = ::flock(_fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    _status = Status::Held;
    // The holder's id, for the message the next copy prints; the lock itself is what counts.
    std::string pid = std::to_string(::getpid()) + "\n";
    std::string error;
    if (::ftruncate(_fd, 0) == 0) FileWrite::WriteAll(_fd, pid, path, error);
    return;
  }
  if (errno != EWOULDBLOCK) {
    _detail = "cannot lock " + path + ": " + std::strerror(errno);
    return;
  }
  _status = Status::InUse;
  char buffer[32] = {};
  ssize_t n = ::pread(_fd, buffer, sizeof buffer - 1, 0);
  for (ssize_t i = 0; i < n && std::isdigit(static_cast<unsigned char>(buffer[i])); ++i) _detail += buffer[i];
  ::close(_fd);
  _fd = -1;
}

DataFolderLock::~DataFolderLock() {
  // Closing the descriptor releases the lock; the file stays, so that no copy ever locks a file
  // another one has just unlinked.
  if (_fd >= 0) ::close(_fd);
}

}  // namespace engine
