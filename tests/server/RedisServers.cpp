/*
 * Starts and stops real redis-server processes for tests and finds ports for them. A RedisProcess
 * spawns its server, then polls until that very process answers, ends or runs out of time; _pid is
 * above 0 only while a child is still to be reaped. StartClusterNode builds on this and retries on
 * new ports, since a port found free can be taken before the server binds it. RefusedPort holds a
 * port with a socket that does not listen.
 */
#include "tests/server/RedisServers.hpp"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "server/RedisClient.hpp"
#include "tests/support/Process.hpp"

extern char** environ;

namespace scores_tests {

namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

bool CanBind(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in a = Loopback(port);
  const bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
  if (fd >= 0) ::close(fd);
  return ok;
}

// A port that is free now, and its bus port (+ 10000) too. Both stay below the ephemeral range
// (32768 and up on Linux), where outgoing connections would take them; the start is random so
// that suites running side by side seldom try the same ports.
int FreeClusterPort() {
  constexpr int kFirst = 20000, kCount = 2700;
  std::random_device seed;
  const int start = static_cast<int>(seed() % kCount);
  for (int i = 0; i < kCount; ++i) {
    // The modulo wraps the search round: with start 2699 the second try is port 20000. The highest
    // port is 22699, its bus port 32699.
    const int port = kFirst + (start + i) % kCount;
    if (CanBind(port) && CanBind(port + 10000)) return port;
  }
  return -1;
}

// This very process answers at `endpoint`: its PING is served and INFO names its pid.
bool Answers(const scores::RedisEndpoint& endpoint, int pid) {
  try {
    scores::RedisClient client(endpoint, 5000);
    // A server still loading its data answers PING with an error, not a status, so it does not
    // count as ready yet.
    if (client.Command({"PING"}, "").type != scores::RedisReply::Type::Status) return false;
    const scores::RedisReply info = client.Command({"INFO", "server"}, "");
    // The line ends around the number keep pid 123 from matching 1234.
    return info.str.find("\nprocess_id:" + std::to_string(pid) + "\r") != std::string::npos;
  } catch (const scores::RedisUnavailable&) {
    return false;
  }
}

}  // namespace

RedisProcess::RedisProcess(std::string dir, std::vector<std::string> args)
    : _dir(std::move(dir)), _args(std::move(args)) {}

RedisProcess::~RedisProcess() { Stop(); }

// Call this only while no process is running: _pid is overwritten, and an earlier child could then
// no longer be stopped. After Silent the process runs on until Stop or the destructor.
RedisProcess::Outcome RedisProcess::Start(const std::string& address, int seconds) {
  std::vector<std::string> argv = {"redis-server"};
  argv.insert(argv.end(), _args.begin(), _args.end());
  argv.insert(argv.end(), {"--dir", _dir, "--logfile", _dir + "/redis.log"});
  std::vector<char*> raw;
  // The pointers lead into the strings of argv, so argv must stay unchanged until the spawn; the
  // null after them marks the end of the list.
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, "redis-server", nullptr, nullptr, raw.data(), environ) != 0) return Outcome::Exited;
  _pid = pid;
  scores::RedisEndpoint endpoint;
  scores::RedisEndpoint::Parse(address, endpoint);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (Exited()) return Outcome::Exited;
    if (Answers(endpoint, _pid)) return Outcome::Answering;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return Outcome::Silent;
}

bool RedisProcess::Exited() {
  if (_pid <= 0) return true;
  int status = 0;
  // WNOHANG returns 0 at once while the child runs. Once it has ended this call reaps it, and _pid
  // is cleared so that Stop cannot signal a pid the system has given to another process.
  if (::waitpid(_pid, &status, WNOHANG) != _pid) return false;
  _pid = -1;
  return true;
}

// Waits without a time limit until the child has ended, so a following Start does not meet the old
// process on the same address or files.
void RedisProcess::Stop() {
  if (_pid <= 0) return;
  ::kill(_pid, SIGTERM);
  int status = 0;
  ::waitpid(_pid, &status, 0);
  _pid = -1;
}

std::string RedisProcess::Log() const { return sdl_tests::ReadFile(_dir + "/redis.log"); }

std::unique_ptr<RedisProcess> StartClusterNode(const std::string& dir, int& port,
                                               const std::vector<std::string>& extra) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    port = FreeClusterPort();
    if (port < 0) return nullptr;
    // A fresh folder: an attempt that lost its bus port has written its nodes.conf already.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::vector<std::string> args{"--port",
                                  std::to_string(port),
                                  "--bind",
                                  "127.0.0.1",
                                  "--cluster-enabled",
                                  "yes",
                                  "--cluster-config-file",
                                  dir + "/nodes.conf",
                                  "--appendonly",
                                  "yes",
                                  "--save",
                                  ""};
    args.insert(args.end(), extra.begin(), extra.end());
    auto node = std::make_unique<RedisProcess>(dir, std::move(args));
    // Leaving this round without returning the node destroys it, and its destructor stops a
    // process that is still running.
    switch (node->Start("127.0.0.1:" + std::to_string(port))) {
      case RedisProcess::Outcome::Answering:
        return node;
      case RedisProcess::Outcome::Exited:
        continue;  // the port went to another process first
      case RedisProcess::Outcome::Silent:
        return nullptr;
    }
  }
  return nullptr;
}

RefusedPort::RefusedPort() {
  _fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Port 0 lets the system pick a free one, which getsockname then reads back. If a step fails,
  // Port() stays 0.
  sockaddr_in a = Loopback(0);
  socklen_t size = sizeof a;
  if (_fd < 0 || ::bind(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(_fd, reinterpret_cast<sockaddr*>(&a), &size) != 0)
    return;
  _port = ntohs(a.sin_port);
}

RefusedPort::~RefusedPort() {
  if (_fd >= 0) ::close(_fd);
}

int RunCommand(const std::vector<std::string>& argv, std::string& output, int seconds) {
  const sdl_tests::ProcessResult r = sdl_tests::RunProcess(argv, "/tmp", {}, seconds);
  output = r.out + r.err;
  return r.status;
}

}  // namespace scores_tests
