/*
 * Reads whole files up to a size limit and writes them, leaving the file access to the engine's
 * FileRead and FileWrite and turning a missing file into a status of its own.
 */
#include "kits/common/TextFile.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "engine/core/FileRead.hpp"
#include "engine/core/FileWrite.hpp"

namespace kits::common {

TextFile::ReadResult TextFile::Read(const std::filesystem::path& path, std::size_t maxBytes) {
  ReadResult result;
  int fd = engine::FileRead::OpenRegular(path.string(), O_RDONLY, result.error);
  if (fd < 0) {
    // errno must be read straight after the failed open, before another call can change it. A
    // missing file gives Absent with no error text; other failures keep OpenRegular's text.
    if (errno == ENOENT) {
      result.status = Status::Absent;
      result.error.clear();
    }
    return result;
  }
  // Read one byte past the limit rather than trusting the size reported before opening.
  std::string content;
  const bool read = engine::FileRead::UpTo(fd, maxBytes, content);
  ::close(fd);
  if (!read) {
    result.error = "read failed";
    return result;
  }
  return engine::FileRead::Bounded(std::move(content), maxBytes);
}

bool TextFile::WriteAtomically(const std::filesystem::path& path, std::string_view content,
                               std::string& error) {
  return engine::FileWrite::ReplaceAtomically(path, content, error);
}

bool TextFile::WriteAll(int fd, std::string_view content, const std::string& name, std::string& error) {
  return engine::FileWrite::WriteAll(fd, content, name, error);
}

}  // namespace kits::common
