/*
 * Gives the fuzz harnesses a private scratch folder, a checked file write and a way to abort on a
 * broken property. Folder does its work on the first call and afterwards returns the same path.
 */
#include "fuzz/FuzzSupport.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.hpp"

namespace fuzz {

const std::string& Folder() {
  static const std::string folder = [] {
    engine::Log::SetStderrEnabled(false);
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/zobrin-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) Fail("cannot make a folder under " + base);
    std::string made = pattern;
    // Removed at exit; libFuzzer ends a run through exit().
    static struct Cleanup {
      // Static destructors run on exit() but not on abort(), so a run ended by Fail leaves its
      // folder and the last input file behind.
      std::string path;
      ~Cleanup() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
      }
    } cleanup{made};
    return made;
  }();
  return folder;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a full disk may show only here; the stream is therefore tested
  // afterwards.
  out.close();
  if (!out) Fail("cannot write " + path);
}

void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz property failed: %s\n", what.c_str());
  std::abort();
}

}  // namespace fuzz
