#pragma once
#include <cstddef>
#include <istream>
#include <string>

namespace engine {

// Bounded reads of small files of unknown size.
class FileRead {
 public:
  enum class Status { Ok, Absent, TooLarge, Error };
  // A whole small file, or why not: the files of the data folder and the game's own files alike.
  struct Result {
    Status status = Status::Error;
    std::string content;
    std::string error;
  };
  // The end of a read through UpTo (or the like, maxBytes + 1 bytes at most): Ok with the content,
  // or TooLarge when it holds more than maxBytes.
  static Result Bounded(std::string content, std::size_t maxBytes);

  // Reads what `in` holds into `content` (replacing it), but never more than maxBytes + 1 bytes, so that a
  // caller can tell a file over its limit (content.size() > maxBytes) without trusting a size
  // reported before opening. Memory grows with what was read, not with the limit. Returns false
  // when the stream failed for another reason than its end.
  static bool UpTo(std::istream& in, std::size_t maxBytes, std::string& content);
  // The same from an open file.
  static bool UpTo(int fd, std::size_t maxBytes, std::string& content);

  enum class Links { Refuse, Follow };
  // Opens a file of the data folder (`flags` as for open(2); O_CREAT takes mode 0600) without
  // following a symlink at its name and without waiting: a FIFO or a device planted there would
  // block the thread, a symlink would lead reads and writes out of the folder. Anything but a
  // regular file is refused. -1 with errno and `error` set (ENOENT when there is nothing there).
  // Links::Follow is for a file the player may keep elsewhere on purpose (the settings).
  static int OpenRegular(const std::string& path, int flags, std::string& error, Links links = Links::Refuse);
};

}  // namespace engine
