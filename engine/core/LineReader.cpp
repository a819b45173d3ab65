/*
 * Cuts a descriptor's bytes into lines. Complete lines already buffered are handed out before stop
 * is asked, and only then does a bounded poll and read fetch more.
 */
#include "engine/core/LineReader.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

bool LineReader::Next(std::string& line, const std::function<bool()>& stop) {
  constexpr int kWaitMs = 100;
  for (;;) {
    if (const std::size_t end = _buffered.find('\n'); end != std::string::npos) {
      // With "ab\ncd" buffered, this returns "ab" and keeps "cd" for the next call.
      line = _buffered.substr(0, end);
      _buffered.erase(0, end + 1);
      return true;
    }
    if (_ended) {
      if (_buffered.empty()) return false;
      line = std::move(_buffered);
      _buffered.clear();
      return true;
    }
    if (stop && stop()) return false;
    pollfd ready{_fd, POLLIN, 0};
    // The timeout brings the loop back to stop even when no input comes.
    int n = ::poll(&ready, 1, kWaitMs);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      _ended = true;
      continue;
    }
    if (n == 0) continue;
    char chunk[4096];
    ssize_t got = ::read(_fd, chunk, sizeof chunk);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) {
      _ended = true;
      continue;
    }
    _buffered.append(chunk, static_cast<std::size_t>(got));
  }
}

}  // namespace engine
