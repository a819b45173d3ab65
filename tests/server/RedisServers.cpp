#include "tests/server/RedisServers.hpp"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "server/RedisClient.hpp"
#include "tests/support/Process.hpp"

extern char** environ;

namespace scores_tests {

namespace {

bool CanBind(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

RedisProcess::RedisProcess(std::string dir, std::vector<std::string> args)
    : _dir(std::move(dir)), _args(std::move(args)) {}

RedisProcess::~RedisProcess() { Stop(); }

bool RedisProcess::Start(const std::string& address) {
  std::vector<std::string> argv = {"redis-server"};
  argv.insert(argv.end(), _args.begin(), _args.end());
  argv.insert(argv.end(), {"--dir", _dir, "--logfile", _dir + "/redis.log"});
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, "redis-server", nullptr, nullptr, raw.data(), environ) != 0) return false;
  _pid = pid;
  scores::RedisEndpoint endpoint;
  scores::RedisEndpoint::Parse(address, endpoint);
  // Up to 10 s for it to load its files and answer.
  for (int i = 0; i < 200; ++i) {
    try {
      scores::RedisClient client(endpoint, 500);
      const scores::RedisReply pong = client.Command({"PING"}, "");
      if (pong.type == scores::RedisReply::Type::Status) return true;
    } catch (const scores::RedisUnavailable&) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void RedisProcess::Stop() {
  if (_pid <= 0) return;
  ::kill(_pid, SIGTERM);
  int status = 0;
  ::waitpid(_pid, &status, 0);
  _pid = -1;
}

int FreeClusterPort() {
  for (int port = 20000 + static_cast<int>(::getpid() % 9000); port < 55000; port += 7)
    if (CanBind(port) && CanBind(port + 10000)) return port;
  return -1;
}

int RunCommand(const std::vector<std::string>& argv, std::string& output, int seconds) {
  const sdl_tests::ProcessResult r = sdl_tests::RunProcess(argv, "/tmp", {}, seconds);
  output = r.out + r.err;
  return r.status;
}

}  // namespace scores_tests
