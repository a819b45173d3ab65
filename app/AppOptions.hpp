#pragma once
#include <string>
#include <vector>

namespace app {

// Everything the command line can set. To add a flag: a field here and one entry in the flag
// table in AppOptions.cpp.
struct AppOptions {
  std::string dataDir;     // --data-dir
  int width = 540;         // --size WxH: window size (pixels when offscreen)
  int height = 960;
  bool headless = false;   // --headless
  bool editor = false;     // --editor
  long long frames = -1;   // --frames N; -1: until quit (or the end of the script)
  float fixedDt = -1.0f;   // --fixed-dt S; negative: measured frame time
  std::string screenshot;  // --screenshot FILE
  std::string script;      // --script FILE
  std::string dump;        // --dump FILE
  std::string drawList;    // --draw-list FILE
  bool help = false;       // --help
  bool verbose = false;    // --verbose: debug lines too, and repeated lines again
  // The game's own flags.
  long long seed = -1;      // --seed N: seeds the shared random generator; -1: from entropy
  bool autoplay = false;    // --autoplay: the bot plays
  long long games = 0;      // --games N: with --autoplay, stop after N games (0: never)
  std::string settings;     // --settings FILE: deployment settings (default: settings.json in the data folder)
  int androidSdk = 30;      // --android-sdk N: the SDK level the desktop's Android model reports
  std::string date;         // --date YYYY-MM-DD: today's date for the daily challenge (tests, support)
  std::string replay;       // --replay FILE: play a replay, then exit
  std::string verifyReplay; // --verify-replay FILE: play a replay headless, print its result, exit 0 or 2
};

// Reads the arguments after the program name; "--flag value" and "--flag=value" both work.
// False, with a message naming the flag, on an unknown flag or a bad value.
bool ParseAppOptions(const std::vector<std::string>& args, AppOptions& options, std::string& error);
std::string AppUsage(const std::string& program);

}  // namespace app
