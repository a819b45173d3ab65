#include "app/App.hpp"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/AppRun.hpp"
#include "app/FrameLoop.hpp"

namespace app {

int Main(int argc, char** argv, const RunHooks& hooks) {
  auto start = std::chrono::steady_clock::now();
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
  return RunApp(options, hooks, start);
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
