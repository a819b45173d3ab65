#pragma once
#include <string>
#include <variant>

namespace Tools {

// Remote settings given locally (a script sets up a run): once installed, every read of such a
// key answers it, whatever the remote-configuration client holds, until the app is torn down. A
// read of another type gets the caller's default, as from the client; a float read takes a whole
// number too. Main thread only, like the client.
class LocalRemoteSettings {
 public:
  using Value = std::variant<bool, int, float, std::string>;

  // Puts the local settings in front of the remote-configuration client, for the rest of the
  // process.
  static void Install();
  static void Set(const std::string& key, Value value);
};

}  // namespace Tools
