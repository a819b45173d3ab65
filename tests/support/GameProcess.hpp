#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/Process.hpp"
#include "tests/support/TempDir.hpp"

namespace testing_support {

// The game binary playing a script offscreen, at a small size and a fixed frame time, on a data
// folder of the test's own that lasts across the test's runs: the whole-flow tests' fixture.
class GameProcessTest : public ::testing::Test {
 protected:
  // `fixed` flags go into every run (a seed).
  explicit GameProcessTest(std::vector<std::string> fixed = {}) : _fixed(std::move(fixed)) {}

  // Runs `script` (as flow.txt) and writes the state dump at its end to end.json; `extra` flags
  // go last.
  sdl_tests::ProcessResult Run(const std::string& script, const std::vector<std::string>& extra = {}) {
    sdl_tests::WriteFile(dir.File("flow.txt"), script);
    std::vector<std::string> args = {ZOBRIN_GAME_BIN, "--headless", "--size", "270x480", "--fixed-dt", "0.0166667"};
    args.insert(args.end(), _fixed.begin(), _fixed.end());
    args.insert(args.end(), {"--data-dir", dir.File("data"), "--script", "flow.txt", "--dump", "end.json"});
    args.insert(args.end(), extra.begin(), extra.end());
    return sdl_tests::RunProcess(args, dir.Path(), {}, 240);
  }
  // The state dump the last run wrote at its end.
  nlohmann::json Dump() const {
    std::ifstream in(dir.File("end.json"));
    return nlohmann::json::parse(in);
  }
  // The analytics events written so far (one JSON line each in the outbox), by name.
  std::vector<std::string> EventNames() const {
    std::vector<std::string> names;
    std::ifstream in(dir.File("data/analytics_outbox.jsonl"));
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) names.push_back(nlohmann::json::parse(line)["name"]);
    return names;
  }

  TempDir dir;

 private:
  std::vector<std::string> _fixed;
};

}  // namespace testing_support
