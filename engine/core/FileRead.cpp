/*
 * Reads from a stream or descriptor in 16 KiB chunks up to one byte past the caller's limit, and
 * opens files only if they prove to be regular. A caller opens, reads with UpTo, then lets Bounded
 * turn the content into a result: the extra byte is what tells an oversized file from one that
 * just fits.
 */
#include "engine/core/FileRead.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace engine {

FileRead::Result FileRead::Bounded(std::string content, std::size_t maxBytes) {
  Result result;
  if (content.size() > maxBytes) {
    result.status = Status::TooLarge;
    result.error = "larger than " + std::to_string(maxBytes) + " bytes";
    return result;
  }
  result.status = Status::Ok;
  result.content = std::move(content);
  return result;
}

bool FileRead::UpTo(std::istream& in, std::size_t maxBytes, std::string& content) {
  // With maxBytes 10, up to 11 bytes are read: 10 is Ok in Bounded, 11 is TooLarge.
  const std::size_t limit = maxBytes + 1;
  content.clear();
  char chunk[16 * 1024];
  while (content.size() < limit && in) {
    const std::size_t want = std::min(sizeof chunk, limit - content.size());
    in.read(chunk, static_cast<std::streamsize>(want));
    content.append(chunk, static_cast<std::size_t>(in.gcount()));
  }
  // A short last read sets eof and fail but not bad, so reaching the end counts as success.
  return !in.bad();
}

bool FileRead::UpTo(int fd, std::size_t maxBytes, std::string& content) {
  const std::size_t limit = maxBytes + 1;
  content.clear();
  char chunk[16 * 1024];
  while (content.size() < limit) {
    const std::size_t want = std::min(sizeof chunk, limit - content.size());
    ssize_t n = ::read(fd, chunk, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    content.append(chunk, static_cast<std::size_t>(n));
  }
  return true;
}

int FileRead::OpenRegular(const std::string& path, int flags, std::string& error, Links links) {
  if (links == Links::Refuse) flags |= O_NOFOLLOW;
  int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    // Saved because lstat below may overwrite errno, which the caller gets back.
    const int openError = errno;
    struct stat st {};
    // O_NOFOLLOW's ELOOP reads as "too many levels of symbolic links", a FIFO with no reader as
    // "no such device": say what is there.
    if (openError != ENOENT && ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      error = path + (S_ISLNK(st.st_mode) ? " is a symbolic link" : " is not a regular file");
    } else {
      error = "cannot open " + path + ": " + std::strerror(openError);
    }
    errno = openError;
    return -1;
  }
  struct stat st {};
  // Checked on the descriptor, not the path, so the file tested is the very one that was opened.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int statError = errno;
    ::close(fd);
    error = path + " is not a regular file";
    errno = S_ISREG(st.st_mode) ? statError : EINVAL;
    return -1;
  }
  // Waiting is harmless on a regular file; cleared so that reads and writes behave as usual.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace engine
