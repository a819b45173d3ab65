#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/core/FileRead.hpp"

namespace {

// Sizes around the limit and around the reader's chunk size, where an off-by-one would let an
// oversized file through or cut a file that fits.
TEST(FileReadTest, ReadsWholeFilesUpToTheLimitAndOneByteMoreOfLargerOnes) {
  struct Case {
    std::size_t size;
    std::size_t limit;
  };
  for (Case c : {Case{0, 10}, Case{10, 10}, Case{11, 10}, Case{100000, 10},
                 Case{16384, 16384}, Case{16385, 16384}, Case{40000, 40000}, Case{40001, 40000},
                 Case{70000, 1 << 20}}) {
    std::string file(c.size, '\0');
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>('a' + i % 26);
    std::istringstream in(file);
    std::string read = "left from before";
    ASSERT_TRUE(engine::FileRead::UpTo(in, c.limit, read)) << c.size << " of " << c.limit;
    const std::size_t expected = std::min(c.size, c.limit + 1);
    ASSERT_EQ(read.size(), expected) << c.size << " of " << c.limit;
    EXPECT_EQ(read, file.substr(0, expected)) << c.size << " of " << c.limit;
  }
}

TEST(FileReadTest, AFailedStreamIsReportedAsAnError) {
  std::istringstream in("abc");
  in.setstate(std::ios::badbit);
  std::string read;
  EXPECT_FALSE(engine::FileRead::UpTo(in, 10, read));
  EXPECT_TRUE(read.empty());
}

}  // namespace
