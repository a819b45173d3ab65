/*
 * Starts child programs with fork and execv for the tests. RunProcess handles a program that needs
 * no input: it polls until exit or the time limit, then reads back the output files. Conversation
 * keeps a program running behind two pipes, so a test can alternate Send and Receive and end with
 * Finish or Wait. Both write standard error to the same file name in the working folder, so runs
 * sharing a folder overwrite each other's.
 */
#include "tests/support/Process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace sdl_tests {

// A file that can't be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& cwd,
                         const std::vector<std::string>& unsetEnv, int timeoutSeconds) {
  // Output goes to files, so a program that prints a lot can't block on a full pipe while the
  // parent only polls.
  std::string outPath = cwd + "/.process.out", errPath = cwd + "/.process.err";
  pid_t pid = fork();
  if (pid == 0) {
    // Opened before chdir, so a relative `cwd` still resolves from the parent's folder.
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || chdir(cwd.c_str()) != 0) _exit(126);
    dup2(out, 1);
    dup2(err, 2);
    for (const auto& name : unsetEnv) unsetenv(name.c_str());
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Reached only when execv fails; _exit ends the child without running the parent's exit
    // handlers or flushing its copied buffers. Status 126 means the setup before it failed.
    _exit(127);
  }
  ProcessResult result;
  if (pid < 0) return result;
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (true) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Reaps the killed child, so no zombie stays behind.
      waitpid(pid, &status, 0);
      status = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A child ended by a signal keeps the default status of -1; its output so far is still read
  // below.
  if (status != -1 && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  return result;
}

Conversation::Conversation(const std::vector<std::string>& argv, const std::string& cwd)
    : _errPath(cwd + "/.process.err") {
  int toChild[2], fromChild[2];
  if (pipe(toChild) != 0) return;
  if (pipe(fromChild) != 0) {
    close(toChild[0]);
    close(toChild[1]);
    return;
  }
  _pid = fork();
  if (_pid == 0) {
    int err = open(_errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || chdir(cwd.c_str()) != 0) _exit(126);
    dup2(toChild[0], 0);
    dup2(fromChild[1], 1);
    dup2(err, 2);
    // With its copy of the write end gone, the child sees end of input once the parent closes
    // `_in`.
    close(toChild[1]);
    close(fromChild[0]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(toChild[0]);
  // Without this the parent would hold a writer itself, and Receive would never see the end of the
  // output.
  close(fromChild[1]);
  _in = toChild[1];
  _out = fromChild[0];
  // A program that exits early must not kill the test with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
}

Conversation::~Conversation() {
  if (_in >= 0) close(_in);
  if (_out >= 0) close(_out);
  if (_pid > 0) {
    kill(_pid, SIGKILL);
    waitpid(_pid, nullptr, 0);
  }
}

void Conversation::Send(const std::string& line) {
  std::string text = line + "\n";
  // After a failed write the input counts as closed: later sends do nothing and WaitUntilRead
  // returns false.
  if (_in >= 0 && write(_in, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    close(_in);
    _in = -1;
  }
}

bool Conversation::WaitUntilRead(int timeoutSeconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  for (;;) {
    // Both ends of a pipe report the bytes it still holds.
    int pending = 0;
    if (_in < 0 || ioctl(_in, FIONREAD, &pending) != 0) return false;
    if (pending == 0) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::string Conversation::Receive(int timeoutSeconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (_buffered.find('\n') == std::string::npos && _out >= 0 && std::chrono::steady_clock::now() < deadline) {
    fd_set read;
    FD_ZERO(&read);
    FD_SET(_out, &read);
    // Waits at most 100 ms at a time, so the deadline is checked again even when the program stays
    // silent.
    timeval wait{0, 100000};
    if (select(_out + 1, &read, nullptr, nullptr, &wait) <= 0) continue;
    char chunk[65536];
    ssize_t n = ::read(_out, chunk, sizeof chunk);
    if (n <= 0) break;
    _buffered.append(chunk, static_cast<size_t>(n));
  }
  size_t nl = _buffered.find('\n');
  // An unfinished line stays buffered: from "a\nb" this call returns "a", and "b" waits for its
  // line feed.
  if (nl == std::string::npos) return "";
  std::string line = _buffered.substr(0, nl);
  _buffered.erase(0, nl + 1);
  return line;
}

int Conversation::Finish(int timeoutSeconds) {
  if (_in >= 0) close(_in);
  _in = -1;
  return Wait(timeoutSeconds);
}

void Conversation::Signal(int signal) {
  if (_pid > 0) kill(_pid, signal);
}

int Conversation::Wait(int timeoutSeconds) {
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (_pid > 0) {
    if (waitpid(_pid, &status, WNOHANG) == _pid) {
      // The system may reuse a reaped pid, so it is forgotten here and neither Signal nor the
      // destructor can hit another process.
      _pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

std::string Conversation::Errors() const { return ReadFile(_errPath); }

}  // namespace sdl_tests
