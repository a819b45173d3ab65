#pragma once

namespace Tools {

// What scripted runs can see and set of the game beyond the engine's own dump and commands:
// the services' state and the play scene's rules as dump sections ("services", "game"), and
// the `remote-setting` command.
class ScriptHooks {
 public:
  // The sections and the command; call once before a script is read.
  static void Register();
  // What only a scripted run keeps, around the kit clients: the local remote settings the
  // command gives, and the log of analytics events the dump shows. Before any client is made.
  static void InstallForScriptedRun();
};

}  // namespace Tools
