// Opening a replay file in the browser: the page's file picker (web/library.js).
#include <filesystem>
#include <system_error>

#include "src/game/ReplayFiles.hpp"

extern "C" void zobrin_web_pick_replay(const char* targetPath);

namespace Game {

void ReplayFiles::OpenFromDevice() {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(OpenedPath()).parent_path(), ec);
  zobrin_web_pick_replay(OpenedPath().c_str());
}

}  // namespace Game
