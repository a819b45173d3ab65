#include "app/App.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/AppRun.hpp"
#include "app/FrameLoop.hpp"
#include "engine/core/Host.hpp"

namespace app {

int Main(int argc, char** argv, const RunHooks& hooks) {
  auto start = std::chrono::steady_clock::now();
#ifdef __GLIBC__
  // One heap for every thread. The art workers make pictures that this thread turns into
  // textures and frees: from an arena of their own, each freed picture stayed resident there
  // while its texture took new memory here (0.4-0.5 MB at the start's first frame at 540x960).
  // The few threads share the lock; small blocks come from each thread's own cache anyway.
  mallopt(M_ARENA_MAX, 1);
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  AppOptions options;
  std::string error;
  if (!ParseAppOptions(args, options, error)) {
    std::fprintf(stderr, "zobrin: %s\nRun 'zobrin --help' to see the flags.\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(AppUsage("zobrin").c_str(), stdout);
    return 0;
  }
  // Checking a replay is a tool's job: no window, and a data folder of its own, so it neither
  // touches the player's progress nor waits for a game that has the folder open.
  std::filesystem::path scratch;
  if (!options.verifyReplay.empty()) {
    options.headless = true;
    if (options.dataDir.empty()) {
      std::error_code ec;
      const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
      for (int i = 0; !ec && scratch.empty() && i < 100; ++i) {
        const std::filesystem::path candidate =
            base / ("zobrin-verify-" + std::to_string(::getpid()) + "-" + std::to_string(i));
        if (std::filesystem::create_directory(candidate, ec) && !ec) scratch = candidate;
      }
      if (scratch.empty()) {
        std::fprintf(stderr, "zobrin: cannot make a scratch data folder: %s\n", ec.message().c_str());
        return 1;
      }
      options.dataDir = scratch.string();
    }
  }
  const int status = RunApp(options, hooks, start);
  if (!scratch.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
  }
  return status;
}

int EndProcess(int status) {
  if (!engine::Host::ProcessEndsWithTheRun()) return status;
  std::fflush(nullptr);
  std::_Exit(status);
}

int RunApp(const AppOptions& options, const RunHooks& hooks, std::chrono::steady_clock::time_point processStart) {
  auto run = std::make_shared<AppRun>(options, hooks, processStart);
  if (!run->Start()) return run->Status();
  int status = RunFrameLoop([run] { return run->Frame(); }, [run] { return run->Finish(); });
  // The folder is held for as long as this call lasts: on the desktop, the whole run.
  run->ReleaseFolderLock();
  return status;
}

}  // namespace app
