#include "engine/core/FileWrite.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

namespace engine {
namespace {

constexpr std::string_view kTempMark = ".tmp-";
constexpr std::size_t kTempRandom = 6;  // mkstemp's XXXXXX

bool IsTemporaryName(const std::string& name) {
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) return true;  // older versions
  const std::size_t at = name.rfind(kTempMark);
  if (at == std::string::npos || at == 0 || name.size() != at + kTempMark.size() + kTempRandom) return false;
  for (std::size_t i = at + kTempMark.size(); i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// After a rename the new name lives in the folder's own blocks: until those reach the disk, a
// power loss can bring the old file back. Best effort: the replace itself has happened.
void SyncFolder(const std::filesystem::path& file) {
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool FileWrite::ReplaceAtomically(const std::filesystem::path& path, std::string_view content, std::string& error) {
  std::string pattern = path.string();
  pattern += kTempMark;
  pattern.append(kTempRandom, 'X');
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkostemp creates the file with O_EXCL and mode 0600.
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  const std::string temp(name.data());
  if (fd < 0) {
    error = "cannot create a temporary file next to " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  auto fail = [&](std::string message) {
    error = std::move(message);
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return false;
  };
  if (!WriteAll(fd, content, temp, error)) return fail(error);
  // A full disk can show only here, when delayed allocation meets the disk.
  if (::fsync(fd) != 0) return fail("cannot flush " + temp + ": " + std::strerror(errno));
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail("cannot close " + temp + ": " + std::strerror(errno));
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    return fail("cannot replace " + path.string() + ": " + std::strerror(errno));
  }
  SyncFolder(path);
  return true;
}

int FileWrite::RemoveStaleTemporaries(const std::filesystem::path& folder) {
  int removed = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // Not followed: a link named like a temporary file is not ours to judge, nor is its target.
    std::error_code statError;
    if (!IsTemporaryName(it->path().filename().string()) ||
        it->symlink_status(statError).type() != std::filesystem::file_type::regular) {
      continue;
    }
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

void FileWrite::CreatePrivateFolder(const std::filesystem::path& path, std::error_code& ec) {
  ec.clear();
  if (std::filesystem::is_directory(path, ec)) return;
  const std::filesystem::path parent = path.parent_path();
  if (!parent.empty() && parent != path) {
    std::filesystem::create_directories(parent, ec);
    if (ec) return;
  }
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    ec.assign(errno, std::generic_category());
    return;
  }
  if (!std::filesystem::is_directory(path, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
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
