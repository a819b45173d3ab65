#pragma once
#include <cstdio>
#include <string>
#include <utility>

namespace engine {

class SceneRenderer;

// Writes every presented frame's draw calls to a file (SceneRenderer::DescribeList, each frame
// after a "frame N" line; the fonts first as "font BOLD PATH"), for bench/ to replay.
class DrawListRecorder {
 public:
  explicit DrawListRecorder(std::string path) : _path(std::move(path)) {}
  ~DrawListRecorder();
  DrawListRecorder(const DrawListRecorder&) = delete;
  DrawListRecorder& operator=(const DrawListRecorder&) = delete;

  // The file is made with the first frame; one that cannot be made is reported once and the
  // recording stops.
  void Record(long long frame, const SceneRenderer& scene);

 private:
  std::string _path;
  std::FILE* _file = nullptr;
  bool _failed = false;
};

}  // namespace engine
