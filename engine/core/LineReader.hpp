#pragma once
#include <functional>
#include <string>

namespace engine {

// Lines from a file descriptor (standard input: a program driving the game) that never waits
// past a stop: a signal that arrives just before the wait begins would otherwise leave the
// process blocked in read() until the other end writes or closes.
class LineReader {
 public:
  explicit LineReader(int fd) : _fd(fd) {}

  // The next line, without its line feed (a last line without one counts). False at the end of
  // the input, on a read error, or once `stop` holds; `stop` is asked every few tenths of a
  // second while no line is complete.
  bool Next(std::string& line, const std::function<bool()>& stop);

 private:
  int _fd;
  std::string _buffered;
  bool _ended = false;
};

}  // namespace engine
