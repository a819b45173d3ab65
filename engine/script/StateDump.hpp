#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// The live state as JSON, for scripted runs and tests to read and compare: the frame, game
// time, scene, screen, camera, the platform's clipboard and last URL, every scene object
// (hierarchy order) with what its components show, the persistent store, then the sections a
// game adds (its services, its rules). Keys keep a fixed order and numbers are rounded, so two dumps of the
// same state are the same text. The layout is described in engine/script/README.md.
class StateDump {
 public:
  using Section = std::function<nlohmann::ordered_json()>;

  static nlohmann::ordered_json Capture();
  // Capture() as JSON text (`indent` as for dump; -1: one line). A text that is not valid UTF-8
  // (a hand-edited store value, a paste) shows with U+FFFD in place of its bad bytes.
  static std::string Text(int indent = -1);
  // Writes Capture() to a file, or as one line to standard output when `path` is "-"; false,
  // with the reason, when it cannot be written.
  static bool Write(const std::string& path, std::string& error);

  // Adds a top-level section after the engine's own, in the order added; adding a name again
  // replaces its section, and an empty one removes it. A section reads state and changes nothing (it must not create a
  // service that does not exist yet). Main thread.
  static void AddSection(const std::string& name, Section section);
};

}  // namespace engine
