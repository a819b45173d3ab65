#pragma once
#include <optional>
#include <string>

namespace kits::scores {

// The names players show on the daily boards. One rule for the game (the settings field) and
// the service (what it accepts), so a name the game lets through is never refused.
class PlayerName {
 public:
  static constexpr int MinLength = 3;
  static constexpr int MaxLength = 16;

  // Trimmed of spaces, 3 to 16 characters (code points), each a letter of any script, a digit, a
  // space, '-' or '_'. The normalised name, or nothing for one that is not allowed.
  static std::optional<std::string> Clean(const std::string& utf8);

  // Why Clean refuses `utf8`, as far as the game tells the player.
  enum class Fault { None, TooShort, TooLong, BadCharacter };
  static Fault Check(const std::string& utf8);

  // A name from the board, for drawing as plain text: valid UTF-8 with no control or
  // direction-override characters, at most MaxLength characters, trimmed; may come back empty.
  // The service only keeps clean names, but the game does not take a peer's word for it.
  static std::string ForDisplay(const std::string& untrusted);
};

}  // namespace kits::scores
