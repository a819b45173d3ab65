/*
 * Writes content through a raw descriptor, and replaces whole files by filling a sibling and
 * renaming it over the target.
 */
#include "engine/core/FileWrite.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

bool FileWrite::ReplaceAtomically(const std::filesystem::path& path, std::string_view content, std::string& error) {
  std::filesystem::path temp = path;
  // "a.txt" becomes "a.txt.tmp" in the same folder, hence normally on the same file system, which
  // rename needs.
  temp += ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot create " + temp.string() + ": " + std::strerror(errno);
    return false;
  }
  // Callers build the message before close and unlink run, as those could change errno.
  auto fail = [&](std::string message) {
    error = std::move(message);
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return false;
  };
  if (!WriteAll(fd, content, temp.string(), error)) return fail(error);
  // A full disk can show only here, when delayed allocation meets the disk.
  if (::fsync(fd) != 0) return fail("cannot flush " + temp.string() + ": " + std::strerror(errno));
  int closed = ::close(fd);
  // Cleared even when close failed, so that fail does not close the same number twice.
  fd = -1;
  if (closed != 0) return fail("cannot close " + temp.string() + ": " + std::strerror(errno));
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    return fail("cannot replace " + path.string() + ": " + std::strerror(errno));
  }
  return true;
}

bool FileWrite::WriteAll(int fd, std::string_view content, const std::string& name, std::string& error) {
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = "cannot write " + name + ": " + std::strerror(errno);
      return false;
    }
    // After 4 of 10 bytes, the next write starts at the fifth with 6 left.
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace engine
