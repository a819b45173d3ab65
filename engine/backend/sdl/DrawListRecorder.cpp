/*
 * Writes each frame's draw calls as text to one file, opened by the first Record call and held
 * open until the destructor closes it.
 */
#include "engine/backend/sdl/DrawListRecorder.hpp"

#include "engine/backend/sdl/SceneRenderer.hpp"
#include "engine/backend/sdl/TextRenderer.hpp"
#include "engine/core/Log.hpp"

namespace engine {

DrawListRecorder::~DrawListRecorder() {
  if (_file) std::fclose(_file);
}

void DrawListRecorder::Record(long long frame, const SceneRenderer& scene) {
  if (_failed) return;
  if (!_file) {
    _file = std::fopen(_path.c_str(), "w");
    if (!_file) {
      Log::Error("Cannot write the draw list " + _path);
      // Remembered, so that later frames return at once instead of trying to open the file and
      // logging the error again.
      _failed = true;
      return;
    }
    for (int bold = 0; bold < 2; ++bold)
      std::fprintf(_file, "font %d %s\n", bold, TextRenderer::FontPath(bold != 0).c_str());
  }
  std::string list = scene.DescribeList();
  std::fprintf(_file, "frame %lld\n", frame);
  std::fwrite(list.data(), 1, list.size(), _file);
}

}  // namespace engine
