#include <SDL.h>  // on Android and Windows SDL supplies the real entry point and calls this main

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/App.hpp"
#include "app/AppOptions.hpp"

#include <unistd.h>

int main(int argc, char** argv) {
  auto start = std::chrono::steady_clock::now();
  std::vector<std::string> args(argv + 1, argv + argc);
  app::AppOptions options;
  std::string error;
  if (!app::ParseAppOptions(args, options, error)) {
    std::fprintf(stderr, "zobrin: %s\nRun 'zobrin --help' to see the flags.\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(app::AppUsage("zobrin").c_str(), stdout);
    return 0;
  }
  // Checking a replay is a tool's job: no window, and a data folder of its own, so it neither
  // touches the player's progress nor waits for a game that has the folder open.
  std::filesystem::path scratch;
  if (!options.verifyReplay.empty()) {
    options.headless = true;
    if (options.dataDir.empty()) {
      std::error_code ec;
      std::filesystem::path base = std::filesystem::temp_directory_path(ec);
      for (int i = 0; !ec && scratch.empty() && i < 100; ++i) {
        std::filesystem::path candidate = base / ("zobrin-verify-" + std::to_string(::getpid()) + "-" + std::to_string(i));
        if (std::filesystem::create_directory(candidate, ec) && !ec) scratch = candidate;
      }
      if (scratch.empty()) {
        std::fprintf(stderr, "zobrin: cannot make a scratch data folder: %s\n", ec.message().c_str());
        return 1;
      }
      options.dataDir = scratch.string();
    }
  }
  int status = app::RunApp(options, start);
  if (!scratch.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
  }
  return status;
}
