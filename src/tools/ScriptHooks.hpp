#pragma once

namespace Tools {

// What scripted runs can see and set of the game beyond the engine's own dump and commands:
// the services' state and the play scene's rules as dump sections ("services", "game"), and
// the `remote-setting` command. Call once before a script is read.
class ScriptHooks {
 public:
  static void Register();
};

}  // namespace Tools
