/*
 * Turns the command line into an AppOptions and builds the --help text from the same flag table,
 * so one entry both parses and documents a flag. An argument is looked up by name, paired with its
 * value and handed to the entry's function, which either writes the field or returns a message
 * that ends the parsing. Rules that span several flags are checked after the last argument. No
 * file is opened here, so a path that does not exist only shows when the run uses it.
 */
#include "app/AppOptions.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>

namespace app {
namespace {

// Returns an error message, empty when the value was taken.
using Apply = std::function<std::string(AppOptions&, const std::string&)>;

// One row of the table. The value text does double duty: it is the placeholder shown in the help,
// and being non-null is what makes the parser demand a value.
struct Flag {
  const char* name;
  const char* value;  // nullptr: a switch without a value
  const char* help;
  Apply apply;
};

// Takes the whole string as a base-10 number from min to max, both included. On failure out keeps
// its old value, so callers can pass an option field directly.
bool ParseInt(const std::string& s, long long min, long long max, long long& out) {
  if (s.empty()) return false;
  // strtoll reports overflow only through errno and does not clear it on success, so an old error
  // left there would refuse a good number.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  // end stops at the first character that is not part of the number: "12x" leaves it on 'x' and is
  // refused.
  if (errno != 0 || *end != '\0' || v < min || v > max) return false;
  out = v;
  return true;
}

// The shape of a calendar date; the day's own check (30 February) comes when it is used.
bool IsDate(const std::string& v) {
  // The length is tested first, which keeps the two index reads and the substr positions below in
  // range.
  if (v.size() != 10 || v[4] != '-' || v[7] != '-') return false;
  long long y = 0, m = 0, d = 0;
  return ParseInt(v.substr(0, 4), 1970, 9999, y) && ParseInt(v.substr(5, 2), 1, 12, m) &&
         ParseInt(v.substr(8, 2), 1, 31, d);
}

// An empty value leaves the field as it was and returns the message; the --data-dir entry swaps
// that message for its own.
std::string NonEmpty(const std::string& v, std::string& field) {
  if (v.empty()) return "needs a file name";
  field = v;
  return "";
}

const std::vector<Flag>& Flags() {
  // Built on the first call and kept until exit, so pointers to its entries stay valid. The help
  // lists the flags in this order.
  static const std::vector<Flag> flags = {
      {"--data-dir", "DIR", "folder for the store, the score screenshot and the kits' files (default: $ZOBRIN_DATA_DIR, else $XDG_DATA_HOME/zobrin-run, else ~/.local/share/zobrin-run)",
       [](AppOptions& o, const std::string& v) { return NonEmpty(v, o.dataDir).empty() ? "" : "needs a folder"; }},
      {"--size", "WxH", "window size in points, or pixels offscreen (default 540x960)",
       [](AppOptions& o, const std::string& v) -> std::string {
         // The first 'x' splits the text: "540x960" gives "540" and "960", while "540x960x2" fails
         // because "960x2" is not a number.
         auto x = v.find('x');
         long long w = 0, h = 0;
         if (x == std::string::npos || !ParseInt(v.substr(0, x), 16, 16384, w) ||
             !ParseInt(v.substr(x + 1), 16, 16384, h))
           return "'" + v + "' is not WIDTHxHEIGHT (16 to 16384 each, e.g. 540x960)";
         // Written only after both halves have passed, so a bad height does not leave a new width
         // behind.
         o.width = static_cast<int>(w);
         o.height = static_cast<int>(h);
         return "";
       }},
      {"--headless", nullptr, "draw offscreen (SDL's offscreen driver, software renderer)",
       [](AppOptions& o, const std::string&) { o.headless = true; return std::string(); }},
      {"--editor", nullptr, "tell the game it runs in the editor",
       [](AppOptions& o, const std::string&) { o.editor = true; return std::string(); }},
      {"--frames", "N", "stop after N frames (with --script: after the script, up to N frames in all)",
       [](AppOptions& o, const std::string& v) -> std::string {
         // 0 is allowed and ends the frame loop before its first frame; a negative count is
         // refused because -1 in the field means no limit.
         if (!ParseInt(v, 0, 1LL << 40, o.frames)) return "'" + v + "' is not a whole number of frames";
         return "";
       }},
      {"--fixed-dt", "S", "every frame lasts S seconds of game time (0 < S <= 1), for repeatable runs",
       [](AppOptions& o, const std::string& v) -> std::string {
         char* end = nullptr;
         double s = std::strtod(v.c_str(), &end);
         // strtod also reads "nan" and "inf". NaN would slip through both range comparisons, as
         // each is false for it, hence the isfinite test.
         if (v.empty() || *end != '\0' || !std::isfinite(s) || s <= 0 || s > 1)
           return "'" + v + "' is not a frame time in seconds (0 < S <= 1)";
         o.fixedDt = static_cast<float>(s);
         return "";
       }},
      {"--screenshot", "FILE", "save the last frame as a JPEG file at the end",
       [](AppOptions& o, const std::string& v) { return NonEmpty(v, o.screenshot); }},
      {"--script", "FILE", "run a script's commands (- for standard input; see engine/script/README.md), then exit",
       [](AppOptions& o, const std::string& v) { return NonEmpty(v, o.script); }},
      {"--dump", "FILE", "write the live state as JSON at the end (- to standard output)",
       [](AppOptions& o, const std::string& v) { return NonEmpty(v, o.dump); }},
      {"--draw-list", "FILE", "write every presented frame's draw calls (bench/ replays them)",
       [](AppOptions& o, const std::string& v) { return NonEmpty(v, o.drawList); }},
      {"--seed", "N", "seed the shared random generator, so a scripted or autoplayed run repeats",
       [](AppOptions& o, const std::string& v) -> std::string {
         if (!ParseInt(v, 0, (1LL << 62), o.seed)) return "'" + v + "' is not a seed (a whole number >= 0)";
         return "";
       }},
      {"--autoplay", nullptr, "a bot plays the game (taps the safe side with a human-like delay, errs now and then)",
       [](AppOptions& o, const std::string&) { o.autoplay = true; return std::string(); }},
      {"--games", "N", "with --autoplay: stop after N games and print a summary line (with --headless: as fast as the machine allows)",
       [](AppOptions& o, const std::string& v) -> std::string {
         // The upper bound, 2^30, keeps the count within an int, which PrepareRun casts it to. 0
         // is refused because in the field it means no limit.
         if (!ParseInt(v, 1, 1LL << 30, o.games)) return "'" + v + "' is not a number of games (1 or more)";
         return "";
       }},
      {"--settings", "FILE", "deployment settings file (default: settings.json in the data folder)",
       [](AppOptions& o, const std::string& v) { return NonEmpty(v, o.settings); }},
      {"--android-sdk", "N", "SDK level of the desktop's Android model (default 30; 21 or lower: the old share path)",
       [](AppOptions& o, const std::string& v) -> std::string {
         long long n = 0;
         if (!ParseInt(v, 1, 100, n)) return "'" + v + "' is not an SDK level (1 to 100)";
         o.androidSdk = static_cast<int>(n);
         return "";
       }},
      {"--date", "YYYY-MM-DD", "the UTC date the daily challenge takes as today (for tests and support)",
       [](AppOptions& o, const std::string& v) -> std::string {
         if (!IsDate(v)) return "'" + v + "' is not a date (YYYY-MM-DD)";
         o.date = v;
         return "";
       }},
      {"--replay", "FILE", "play a replay file (the data folder's replays/ keeps the last and the best game), then exit",
       [](AppOptions& o, const std::string& v) { return NonEmpty(v, o.replay); }},
      {"--verify-replay", "FILE", "play a replay file headless as fast as possible and print its mode, seed, score and "
                                  "end cause as JSON; exit 0 if it plays out as recorded, 2 if not",
       [](AppOptions& o, const std::string& v) { return NonEmpty(v, o.verifyReplay); }},
      {"--verbose", nullptr, "also print debug lines, and repeated warnings each time (default: warnings and errors, each once)",
       [](AppOptions& o, const std::string&) { o.verbose = true; return std::string(); }},
      {"--help", nullptr, "show this help", [](AppOptions& o, const std::string&) { o.help = true; return std::string(); }},
  };
  return flags;
}

}  // namespace

// Arguments apply from left to right, so a repeated flag keeps its last value: "--seed 1 --seed 2"
// leaves 2. On an error, the fields set by earlier arguments stay set.
bool ParseAppOptions(const std::vector<std::string>& args, AppOptions& options, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool inlineValue = false;
    // Only the first '=' splits, so a value may hold more of them: "--script=a=b" gives "a=b". The
    // value is copied out before arg is cut down to the name.
    if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      inlineValue = true;
    }
    const Flag* flag = nullptr;
    for (const Flag& f : Flags())
      if (arg == f.name) flag = &f;
    if (!flag) {
      error = arg.rfind('-', 0) == 0 ? "unknown flag " + arg : "unexpected argument '" + arg + "'";
      return false;
    }
    if (flag->value) {
      if (!inlineValue) {
        if (i + 1 >= args.size()) {
          error = std::string(flag->name) + " needs a value " + flag->value;
          return false;
        }
        // The next argument is taken whatever it looks like, which lets "-" through for standard
        // input; it also means "--script --help" reads a script named "--help". Advancing i keeps
        // it from being parsed again as a flag.
        value = args[++i];
      }
    } else if (inlineValue) {
      // Tested by inlineValue and not by the text, so "--headless=" is refused as well.
      error = std::string(flag->name) + " takes no value";
      return false;
    }
    std::string problem = flag->apply(options, value);
    if (!problem.empty()) {
      error = std::string(flag->name) + ": " + problem;
      return false;
    }
  }
  // Checked after the loop so that --games may come before --autoplay.
  if (options.games > 0 && !options.autoplay) {
    error = "--games needs --autoplay";
    return false;
  }
  // Each term counts as 0 or 1: --replay with --autoplay adds up to 2 and is refused.
  if (!options.replay.empty() + !options.verifyReplay.empty() + options.autoplay > 1) {
    error = "--replay, --verify-replay and --autoplay go one at a time";
    return false;
  }
  return true;
}

std::string AppUsage(const std::string& program) {
  std::ostringstream out;
  out << "Usage: " << program << " [flags]\n\nFlags:\n";
  // Help texts wrap between words to fit an 80-column terminal, aligned after the flags.
  constexpr size_t Indent = 22, Width = 80;
  for (const Flag& f : Flags()) {
    std::string line = std::string("  ") + f.name + (f.value ? std::string(" ") + f.value : "");
    // Pads to column 22: "  --seed N" is 10 characters and gets 12 spaces. A longer head still
    // gets one space, as "  --verify-replay FILE" does with exactly 22.
    line += std::string(line.size() < Indent ? Indent - line.size() : 1, ' ');
    // Marks where the help text begins; a line longer than this already holds a word, so the next
    // one needs a space or a wrap.
    const size_t start = line.size();
    std::istringstream words(f.help);
    for (std::string word; words >> word;) {
      // The 1 is the joining space: after 74 characters a 5-letter word fits exactly (80), a
      // 6-letter one wraps.
      if (line.size() > start && line.size() + 1 + word.size() > Width) {
        out << line << "\n";
        line = std::string(Indent, ' ');
      } else if (line.size() > start) {
        line += ' ';
      }
      line += word;
    }
    // The loop writes a line only when it wraps, so the last one is still waiting here.
    out << line << "\n";
  }
  out << "\nThe data folder keeps the store (prefs.db, with the chosen language), the score\n"
         "screenshot and the kits' files; settings.json there holds the deployment\n"
         "settings. ZOBRIN_DATA_DIR=DIR or --data-dir DIR picks another folder (a new\n"
         "folder is a first start). On the first start the game speaks Russian when the\n"
         "system's first preferred language is Russian (LANG, then LANGUAGE, e.g.\n"
         "LANG=ru_RU.UTF-8) and English otherwise; the settings panel switches it and the\n"
         "choice is kept.\n";
  // Written by hand: a change to kExitFolderInUse or to the statuses set in Main and AppRun has to
  // be repeated here.
  out << "\nExit status: 0 done; 1 the run failed (no display without --headless, a script\n"
         "command, the screenshot or the dump); 2 bad flags or a bad script; 3 the data\n"
         "folder is in use by another copy of the game, or its lock file (zobrin.lock)\n"
         "cannot be taken.\n";
  return out.str();
}

}  // namespace app
