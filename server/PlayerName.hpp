#pragma once
#include <optional>
#include <string>

namespace scores {

// A player's shown name: trimmed of spaces, 3 to 16 characters, each a letter of any script, a
// digit, a space, '-' or '_'. The normalised name, or nothing for one that is not allowed.
std::optional<std::string> CleanPlayerName(const std::string& utf8);

}  // namespace scores
