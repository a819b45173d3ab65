#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// The live state as JSON, for scripted runs and tests to read and compare: the frame, game
// time, scene, screen, every scene object (hierarchy order) with what its components show, and
// the persistent store. Keys keep a fixed order and numbers are rounded, so two dumps of the
// same state are the same text. The layout is described in engine/script/README.md.
class StateDump {
 public:
  static nlohmann::ordered_json Capture();
  // Writes Capture() to a file; false, with the reason, when it cannot be written.
  static bool Write(const std::string& path, std::string& error);
};

}  // namespace engine
