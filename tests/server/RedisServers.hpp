#pragma once
#include <string>
#include <vector>

namespace scores_tests {

// A redis-server process of the test's own, in a folder of its own.
class RedisProcess {
 public:
  // `args` after the program name; its data folder is `dir`.
  RedisProcess(std::string dir, std::vector<std::string> args);
  ~RedisProcess();
  RedisProcess(const RedisProcess&) = delete;
  RedisProcess& operator=(const RedisProcess&) = delete;
  // Starts it and waits (a bounded time) until it answers PING at `address`; false if it did not.
  bool Start(const std::string& address);
  void Stop();
  bool IsRunning() const { return _pid > 0; }

 private:
  std::string _dir;
  std::vector<std::string> _args;
  int _pid = -1;
};

// A free TCP port on 127.0.0.1 whose port + 10000 (a cluster node's bus) is free too.
int FreeClusterPort();
// Runs a command to its end (at most `seconds`); its exit status, -1 when it did not finish.
int RunCommand(const std::vector<std::string>& argv, std::string& output, int seconds);

}  // namespace scores_tests
