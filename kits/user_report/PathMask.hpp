#pragma once
#include <string>
#include <utility>
#include <vector>

namespace kits::user_report {

// Writes the absolute paths of the player's own folders in log lines so that they name no one
// (a desktop's home folder carries the login name): the data folder as "<data>", the home folder
// as "~". Each folder is matched as given, made absolute and with its links resolved, and only as
// a whole path component ("/home/al" is not masked inside "/home/alice").
class PathMask {
 public:
  static constexpr const char* DataName = "<data>";
  static constexpr const char* HomeName = "~";

  // An empty folder, or the root, masks nothing.
  PathMask(const std::string& dataFolder, const std::string& homeFolder);

  std::string Apply(std::string text) const;

 private:
  void Add(const std::string& folder, const char* name);

  // Longest first, so that the data folder inside the home folder stays "<data>".
  std::vector<std::pair<std::string, std::string>> _masks;
};

}  // namespace kits::user_report
