#pragma once
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

// Transactions committed into an SQLite write-ahead log since it was last reset: the valid
// frames (salts matching the header) that mark a commit. Lets a test see how many transactions
// a piece of code made. 0 when the file is missing or empty.
inline int WalCommits(const std::string& walPath) {
  std::ifstream in(walPath, std::ios::binary);
  std::string wal(std::istreambuf_iterator<char>(in), {});
  auto word = [&wal](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(wal[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(wal[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(wal[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(wal[at + 3]));
  };
  constexpr std::size_t kHeader = 32, kFrameHeader = 24;
  if (wal.size() < kHeader) return 0;
  std::size_t pageSize = word(8);
  if (pageSize == 1) pageSize = 65536;
  int commits = 0;
  for (std::size_t at = kHeader; pageSize > 0 && at + kFrameHeader + pageSize <= wal.size();
       at += kFrameHeader + pageSize) {
    if (word(at + 8) != word(16) || word(at + 12) != word(20)) break;  // left from before a reset
    if (word(at + 4) != 0) ++commits;
  }
  return commits;
}

}  // namespace testing_support
