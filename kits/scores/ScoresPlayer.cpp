/*
 * Loads a player's credentials from one small JSON file, or makes and stores them when the file is
 * absent. LoadOrCreate branches on the read's status: content that was read must pass the shape
 * and hex checks, an absent file leads to two RandomHex draws and an atomic write, and other
 * statuses are errors. `out` is assigned as the last step of either path, so a failed call leaves
 * the caller's player as it was.
 */
#include "kits/scores/ScoresPlayer.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>

#include "kits/common/TextFile.hpp"

namespace kits::scores {
namespace {

constexpr std::size_t kMaxFileBytes = 1024;

bool IsHex(const std::string& s, std::size_t length) {
  if (s.size() != length) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

bool ScoresPlayer::RandomHex(std::size_t bytes, std::string& out) {
  // The random device is a character device, not a data folder file: opened directly.
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string raw(bytes, '\0');
  std::size_t got = 0;
  // A read may return fewer bytes than asked or be interrupted, so the loop resumes at `got`. End
  // of file or another error ends it, and the length check below then refuses the short result.
  while (got < bytes) {
    const ssize_t n = ::read(fd, raw.data() + got, bytes - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (got != bytes) return false;
  static const char digits[] = "0123456789abcdef";
  out.clear();
  for (unsigned char c : raw) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return true;
}

bool ScoresPlayer::LoadOrCreate(const std::filesystem::path& file, ScoresPlayer& out, std::string& error) {
  const common::TextFile::ReadResult read = common::TextFile::Read(file, kMaxFileBytes);
  if (read.status == common::TextFile::Status::Ok) {
    // With exceptions off, broken JSON gives a discarded value that fails is_object and ends as
    // malformed.
    const nlohmann::json j = nlohmann::json::parse(read.content, nullptr, false);
    if (j.is_object() && j.contains("id") && j["id"].is_string() && j.contains("secret") && j["secret"].is_string()) {
      ScoresPlayer player;
      player._id = j["id"].get<std::string>();
      player._secret = j["secret"].get<std::string>();
      if (IsHex(player._id, 32) && IsHex(player._secret, 64)) {
        out = std::move(player);
        return true;
      }
    }
    // Its content stays out of the message: it holds the secret.
    error = file.filename().string() + " is malformed";
    return false;
  }
  if (read.status != common::TextFile::Status::Absent) {
    error = read.status == common::TextFile::Status::TooLarge ? file.filename().string() + " is too large" : read.error;
    return false;
  }
  ScoresPlayer player;
  // 16 bytes become 32 digits and 32 become 64, the lengths IsHex demands at the next load.
  if (!RandomHex(16, player._id) || !RandomHex(32, player._secret)) {
    error = "the system gave no random bytes for a player";
    return false;
  }
  const nlohmann::json j = {{"id", player._id}, {"secret", player._secret}};
  // ReplaceAtomically's file is 0600 (mkostemp), and so stays after the rename.
  if (!common::TextFile::WriteAtomically(file, j.dump() + "\n", error)) return false;
  out = std::move(player);
  return true;
}

}  // namespace kits::scores
