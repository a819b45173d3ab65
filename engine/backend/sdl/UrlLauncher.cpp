/*
 * Starts the opener program with posix_spawnp on desktop Linux and leaves reaping it to a detached
 * thread, so Open returns at once; other platforms go through SDL.
 */
#include "engine/backend/sdl/UrlLauncher.hpp"

#include <SDL.h>

#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#define ZOBRIN_SPAWN_OPENER 1
#include <fcntl.h>
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;
#endif

#include "engine/core/Log.hpp"

namespace engine {

namespace {

// A function-local static, so the name is ready whenever the first call comes.
std::string& Opener() {
  static std::string program = "xdg-open";
  return program;
}

}  // namespace

void UrlLauncher::SetOpenerForTests(const std::string& program) { Opener() = program; }

bool UrlLauncher::Open(const std::string& url) {
#ifdef ZOBRIN_SPAWN_OPENER
  posix_spawn_file_actions_t files;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&files);
  posix_spawnattr_init(&attributes);
  // Points the child's standard input, output and error at /dev/null.
  for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&files, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  // A session of its own: the terminal's signals stay with the game.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  std::string program = Opener();
  // argv takes mutable char pointers, hence the copies of both strings.
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, program.c_str(), &files, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  // posix_spawnp returns the error number itself instead of setting errno.
  if (error != 0) {
    Log::Warning("OpenURL: cannot start " + program + " (" + std::to_string(error) + ")");
    return false;
  }
  // The opener may stay until the browser closes: it is reaped aside, never waited on here.
  std::thread([pid] {
    int status = 0;
    // Retries when a signal interrupts the wait; without reaping, the finished opener would stay a
    // zombie.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
#else
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Warning("OpenURL: cannot open " + url + ": " + SDL_GetError());
    return false;
  }
  return true;
#endif
}

}  // namespace engine
