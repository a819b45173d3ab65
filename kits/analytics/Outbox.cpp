/*
 * Keeps a queue of events in memory and in a file, so that they outlast a restart. Load fills the
 * queue from the file and must come first, because until then a write replaces the file with what
 * memory holds. After that Append adds at the back, Peek copies from the front, and RemoveThrough
 * discards what is finished. The byte count follows each change to the queue, and the in-sync flag
 * decides whether Append may extend the file or has to replace it.
 */
#include "kits/analytics/Outbox.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/FileRead.hpp"
#include "kits/common/TextFile.hpp"

namespace kits::analytics {
namespace {

constexpr std::uint64_t kMaxSeq = std::uint64_t{1} << 62;

// A line is kept only when it is an event as this client writes them.
bool ParseEntry(const std::string& line, Outbox::Entry& entry) {
  auto parsed = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object()) return false;  // also true of a parse failure (discarded)
  auto name = parsed.find("name");
  auto seq = parsed.find("seq");
  if (name == parsed.end() || !name->is_string()) return false;
  // The parser stores non-negative numbers as unsigned, so a value such as 2^63 must be compared
  // in that type; read as signed first, it would turn negative.
  if (seq == parsed.end() || !seq->is_number_integer()) return false;
  // The client counts up from 0; a number near the top of the range (a damaged or forged file)
  // would overflow the count that continues from it.
  const bool inRange = seq->is_number_unsigned() ? seq->get<std::uint64_t>() <= kMaxSeq
                                                 : seq->get<std::int64_t>() >= 0 &&
                                                       seq->get<std::int64_t>() <= static_cast<std::int64_t>(kMaxSeq);
  if (!inRange) return false;
  entry.seq = seq->get<std::int64_t>();
  entry.line = line;
  return true;
}

}  // namespace

Outbox::Outbox(std::filesystem::path file, std::size_t maxBytes) : _file(std::move(file)), _maxBytes(maxBytes) {}

Outbox::LoadResult Outbox::Load() {
  LoadResult result;
  _entries.clear();
  _bytes = 0;
  _nextSeq = 0;

  std::string openError;
  int fd = engine::FileRead::OpenRegular(_file.string(), O_RDONLY, openError);
  if (fd < 0) {
    // Anything but a regular file there is replaced by the next write, never followed.
    _fileInSync = errno == ENOENT;
    // A missing file is the normal first start, not an error: the next append creates it.
    if (!_fileInSync) result.error = openError;
    return result;
  }

  bool needsRewrite = false;
  bool readFailed = false;
  // Trimming after each line, not once at the end, keeps the queue within the limit even when the
  // file is far larger; the newest events survive.
  auto take = [&](const std::string& line) {
    if (line.empty()) {
      needsRewrite = true;
      return;
    }
    Entry entry;
    if (!ParseEntry(line, entry)) {
      ++result.dropped;
      return;
    }
    _bytes += entry.line.size() + 1;
    _entries.push_back(std::move(entry));
    result.dropped += TrimToLimit();
  };
  std::string pending;
  char chunk[16 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      readFailed = n < 0;
      break;
    }
    pending.append(chunk, static_cast<std::size_t>(n));
    std::size_t from = 0;
    for (std::size_t end; (end = pending.find('\n', from)) != std::string::npos; from = end + 1) {
      take(pending.substr(from, end - from));
    }
    // A chunk may end inside a line, so the unfinished rest waits for the next read: "a\nb" and
    // then "c\n" give the lines a and bc.
    pending.erase(0, from);
  }
  ::close(fd);
  // A last line without its line feed is what an interrupted append leaves.
  if (!pending.empty()) {
    // Left as it is, the next append would continue on this same line and join two events into one
    // unreadable line.
    needsRewrite = true;
    take(pending);
  }
  if (readFailed) {
    result.error = "read failed";
    needsRewrite = true;
  }
  // The highest number is searched for because the order in the file is not checked: 4, 9, 7
  // continue at 10.
  for (const Entry& entry : _entries) _nextSeq = std::max(_nextSeq, entry.seq + 1);
  result.kept = _entries.size();

  // Set before Rewrite, which replaces it with its own outcome.
  _fileInSync = true;
  if (needsRewrite || result.dropped > 0) {
    std::string error;
    if (!Rewrite(error) && result.error.empty()) result.error = error;
  }
  return result;
}

std::size_t Outbox::Append(std::vector<Entry> entries, std::string& error) {
  std::size_t dropped = 0;
  std::string added;
  for (Entry& entry : entries) {
    // Counted before the size check, so the number of a dropped entry is not given out again.
    _nextSeq = std::max(_nextSeq, entry.seq + 1);
    // Must be caught here: once queued, an oversized entry would make TrimToLimit drop every older
    // one before reaching it. With a limit of 100, a line of 100 bytes needs 101 and is dropped.
    if (entry.line.size() + 1 > _maxBytes) {
      ++dropped;
      continue;
    }
    added += entry.line;
    added += '\n';
    _bytes += entry.line.size() + 1;
    _entries.push_back(std::move(entry));
  }
  // This may remove entries that were just added, too; `added` is then out of date, and the file
  // is rewritten from the queue instead.
  std::size_t trimmed = TrimToLimit();
  dropped += trimmed;

  // Appending is cheap; once the head moved (or the file is in doubt) the file is replaced.
  bool ok = (trimmed == 0 && _fileInSync) ? AppendToFile(added, error) : Rewrite(error);
  if (!ok) _fileInSync = false;
  return dropped;
}

// Returns copies; the entries stay queued until RemoveThrough.
std::vector<Outbox::Entry> Outbox::Peek(std::size_t count) const {
  std::size_t n = std::min(count, _entries.size());
  return {_entries.begin(), _entries.begin() + static_cast<std::ptrdiff_t>(n)};
}

bool Outbox::RemoveThrough(std::int64_t seq, std::string& error) {
  // Stops at the first higher number, so it relies on entries being queued in rising order: with
  // 3, 4, 5, 8 and `seq` 5, only 8 stays.
  while (!_entries.empty() && _entries.front().seq <= seq) {
    _bytes -= _entries.front().line.size() + 1;
    _entries.pop_front();
  }
  if (Rewrite(error)) return true;
  _fileInSync = false;
  return false;
}

// Changes memory only; the caller must bring the file in line. With a limit of 100 and 130 bytes
// held, dropping a first line of 39 bytes and its line feed leaves 90.
std::size_t Outbox::TrimToLimit() {
  std::size_t dropped = 0;
  while (_bytes > _maxBytes && !_entries.empty()) {
    _bytes -= _entries.front().line.size() + 1;
    _entries.pop_front();
    ++dropped;
  }
  return dropped;
}

bool Outbox::Rewrite(std::string& error) {
  std::string content;
  content.reserve(_bytes);
  for (const Entry& entry : _entries) {
    content += entry.line;
    content += '\n';
  }
  bool ok = common::TextFile::WriteAtomically(_file, content, error);
  _fileInSync = ok;
  return ok;
}

bool Outbox::AppendToFile(const std::string& content, std::string& error) {
  // Happens when no entry was given or each was oversized; the file is not touched.
  if (content.empty()) return true;
  int fd = engine::FileRead::OpenRegular(_file.string(), O_WRONLY | O_CREAT | O_APPEND, error);
  if (fd < 0) return false;
  if (!common::TextFile::WriteAll(fd, content, _file.string(), error)) {
    ::close(fd);
    // Part of the content may already be in the file; Append then clears the in-sync flag.
    return false;
  }
  // A write error may surface only at close, so a failure here counts as a failed append.
  if (::close(fd) != 0) {
    error = "cannot close " + _file.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace kits::analytics
