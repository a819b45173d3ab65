#include <SDL.h>  // on Android and Windows SDL supplies the real entry point and calls this main

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/App.hpp"
#include "app/AppOptions.hpp"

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
  return app::RunApp(options, start);
}
