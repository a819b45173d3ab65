#pragma once
#include <memory>
#include <string>
#include <vector>

namespace scores_tests {

// A redis-server process of the test's own, in a folder of its own.
class RedisProcess {
 public:
  enum class Outcome {
    Answering,  // this very process answers at the address
    Exited,     // it ended first: a port another process holds, a bad argument
    Silent,     // still running, but it never answered in time
  };

  // `args` after the program name; its data folder is `dir`.
  RedisProcess(std::string dir, std::vector<std::string> args);
  ~RedisProcess();
  RedisProcess(const RedisProcess&) = delete;
  RedisProcess& operator=(const RedisProcess&) = delete;
  // Starts it and waits until it answers at `address`, at most `seconds`. Any other server that
  // answers there (one that took the port first) does not count.
  Outcome Start(const std::string& address, int seconds = 120);
  void Stop();
  bool IsRunning() const { return _pid > 0; }
  // Its log, for a failure message.
  std::string Log() const;

 private:
  bool Exited();

  std::string _dir;
  std::vector<std::string> _args;
  int _pid = -1;
};

// A cluster-enabled node on 127.0.0.1:`port`, in `dir`, with `extra` arguments, on a port found
// free; when another process takes that port (or its bus port, + 10000) before the node binds
// it, the node exits and another port is tried. Null when none started.
std::unique_ptr<RedisProcess> StartClusterNode(const std::string& dir, int& port,
                                               const std::vector<std::string>& extra = {});

// A port on 127.0.0.1 where nothing listens for as long as this lives: bound but not listening,
// so connections are refused and no other process can take the port meanwhile.
class RefusedPort {
 public:
  RefusedPort();
  ~RefusedPort();
  RefusedPort(const RefusedPort&) = delete;
  RefusedPort& operator=(const RefusedPort&) = delete;
  int Port() const { return _port; }

 private:
  int _fd = -1;
  int _port = 0;
};

// Runs a command to its end (at most `seconds`); its exit status, -1 when it did not finish.
int RunCommand(const std::vector<std::string>& argv, std::string& output, int seconds);

}  // namespace scores_tests
