#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace kits::analytics {

// The bounded file of events not yet accepted by the server, one JSON object a line, oldest
// first, mirrored in memory. Used by one thread only.
class Outbox {
 public:
  struct Entry {
    std::int64_t seq = 0;
    std::string line;  // one JSON object, no line feed
  };

  struct LoadResult {
    std::size_t kept = 0;
    std::size_t dropped = 0;  // lines that were not events, or past the size limit
    std::string error;        // the file exists but could not be read
  };

  Outbox(std::filesystem::path file, std::size_t maxBytes);

  // Reads the file back and rewrites it when something had to be dropped.
  LoadResult Load();

  // One past the highest sequence number held (0 when empty), so numbers keep rising across
  // restarts while events wait.
  std::int64_t NextSeq() const { return _nextSeq; }

  // Adds entries at the end and drops the oldest past the size limit (an entry larger than the
  // limit by itself is dropped). Returns how many were dropped. On a write failure the entries
  // stay in memory and `error` tells why.
  std::size_t Append(std::vector<Entry> entries, std::string& error);

  // The oldest entries, at most `count`.
  std::vector<Entry> Peek(std::size_t count) const;

  // Removes every entry with a sequence number up to `seq`. False with `error` when the file
  // could not be rewritten (the entries are gone from memory all the same).
  bool RemoveThrough(std::int64_t seq, std::string& error);

  std::size_t Count() const { return _entries.size(); }
  std::size_t Bytes() const { return _bytes; }

 private:
  std::size_t TrimToLimit();
  bool Rewrite(std::string& error);
  bool AppendToFile(const std::string& content, std::string& error);

  std::filesystem::path _file;
  std::size_t _maxBytes;
  std::deque<Entry> _entries;
  std::size_t _bytes = 0;  // file size: every line with its line feed
  std::int64_t _nextSeq = 0;
  // False after a failed or partial write: the next write replaces the whole file.
  bool _fileInSync = false;
};

}  // namespace kits::analytics
