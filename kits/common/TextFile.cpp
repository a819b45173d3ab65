/*
 * Reads whole files under a size limit and hands writes to the engine's file helpers.
 */
#include "kits/common/TextFile.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/core/FileRead.hpp"
#include "engine/core/FileWrite.hpp"

namespace kits::common {

TextFile::ReadResult TextFile::Read(const std::filesystem::path& path, std::size_t maxBytes) {
  // The status starts as Error, so the early returns for failures only set the text.
  ReadResult result;
  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  // Tested before `ec`, which may also be set for a missing file; the other order would report
  // absence as an error.
  if (status.type() == std::filesystem::file_type::not_found) {
    result.status = Status::Absent;
    return result;
  }
  if (ec) {
    result.error = ec.message();
    return result;
  }
  if (!std::filesystem::is_regular_file(status)) {
    result.error = "not a regular file";
    return result;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    result.error = std::strerror(errno);
    return result;
  }
  // Read one byte past the limit rather than trusting the size reported before opening.
  std::string content;
  if (!engine::FileRead::UpTo(in, maxBytes, content)) {
    result.error = "read failed";
    return result;
  }
  // The limit itself is allowed: with 100, a file of 100 bytes is Ok and one of 101 is TooLarge,
  // with no content returned.
  if (content.size() > maxBytes) {
    result.status = Status::TooLarge;
    result.error = "larger than " + std::to_string(maxBytes) + " bytes";
    return result;
  }
  result.status = Status::Ok;
  result.content = std::move(content);
  return result;
}

bool TextFile::WriteAtomically(const std::filesystem::path& path, std::string_view content,
                               std::string& error) {
  return engine::FileWrite::ReplaceAtomically(path, content, error);
}

bool TextFile::WriteAll(int fd, std::string_view content, const std::string& name, std::string& error) {
  return engine::FileWrite::WriteAll(fd, content, name, error);
}

}  // namespace kits::common
