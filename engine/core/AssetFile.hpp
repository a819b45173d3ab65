#pragma once
#include <cstddef>
#include <string>

#include "engine/core/FileRead.hpp"

namespace engine {

// Reads of the game's own files (art, scripts, a settings file shipped with the game) through
// SDL's file access. On Android the assets live inside the APK, where only SDL_RWFromFile
// (AAssetManager underneath) reaches them, by a path relative to the APK's assets/; elsewhere it
// reads the file system as std::ifstream would. Files of the data folder are not read here.
class AssetFile {
 public:
  using Status = FileRead::Status;
  using ReadResult = FileRead::Result;

  // The whole file, but never more than maxBytes: a longer one is TooLarge (its size is not
  // trusted before reading).
  static ReadResult Read(const std::string& path, std::size_t maxBytes);
  // The first `bytes` bytes (fewer when the file is shorter) into `head`; false when it cannot
  // be opened or read.
  static bool Head(const std::string& path, std::size_t bytes, std::string& head);
};

}  // namespace engine
