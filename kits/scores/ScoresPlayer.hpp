#pragma once
#include <filesystem>
#include <string>

namespace kits::scores {

// The anonymous player of the daily boards: an id (32 hex digits) and a secret (64 hex digits)
// that proves it to the service. Both are made from the system's CSPRNG on first use and kept in
// one 0600 file of the data folder; nothing else ever holds the secret in the clear.
class ScoresPlayer {
 public:
  // Reads `file` (never through a symlink), or makes a fresh player and writes it there
  // atomically when there is none. A file that is there but unreadable or malformed is an error,
  // not replaced: replacing it would lose the player's board entries for good.
  static bool LoadOrCreate(const std::filesystem::path& file, ScoresPlayer& out, std::string& error);

  // `bytes` bytes from the system's CSPRNG (/dev/urandom; the browser's crypto on the web), as
  // lower-case hex. False only when the system cannot give them.
  static bool RandomHex(std::size_t bytes, std::string& out);

  const std::string& Id() const { return _id; }
  // For the submission's body only: never into a log, a dump or an error text.
  const std::string& Secret() const { return _secret; }

 private:
  std::string _id;
  std::string _secret;
};

}  // namespace kits::scores
