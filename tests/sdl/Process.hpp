#pragma once
#include <string>
#include <vector>

namespace sdl_tests {

struct ProcessResult {
  int status = -1;  // exit status; -1 when it did not exit (killed at the time limit)
  std::string out;
  std::string err;
};

// Runs a program (argv[0] is its path) in `cwd`, with the named environment variables removed,
// and kills it after `timeoutSeconds`.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& cwd,
                         const std::vector<std::string>& unsetEnv = {}, int timeoutSeconds = 60);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

}  // namespace sdl_tests
