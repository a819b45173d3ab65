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

// A program driven through its standard input and output, line by line (standard error goes
// to `cwd`/.process.err). The destructor kills it if it is still running.
class Conversation {
 public:
  Conversation(const std::vector<std::string>& argv, const std::string& cwd);
  ~Conversation();
  Conversation(const Conversation&) = delete;
  Conversation& operator=(const Conversation&) = delete;

  void Send(const std::string& line);
  // Waits until the program has taken everything sent so far out of its input pipe (it may
  // still be working on it); false when `timeoutSeconds` pass first.
  bool WaitUntilRead(int timeoutSeconds = 30);
  // The next line of output, without its line feed; empty once the output ends or
  // `timeoutSeconds` pass.
  std::string Receive(int timeoutSeconds = 30);
  // Closes the program's input and waits for it to exit: its exit status, -1 when it did not
  // exit in time (it is killed then).
  int Finish(int timeoutSeconds = 30);
  // Sends the program a signal; Wait waits for its exit with its input still open (-1 when it
  // did not exit in time).
  void Signal(int signal);
  int Wait(int timeoutSeconds = 30);
  std::string Errors() const;

 private:
  int _pid = -1;
  int _in = -1;
  int _out = -1;
  std::string _buffered;
  std::string _errPath;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

}  // namespace sdl_tests
