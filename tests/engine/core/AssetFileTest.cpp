/*
 * Checks reading a file whole under a size limit and reading only its first bytes. The files are
 * written into a temporary folder just before they are read, so the expected bytes are known
 * exactly. A whole read reports a status with content or an error, never both, while a head read
 * reports only success or failure.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/AssetFile.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using engine::AssetFile;

// The asset reader is SDL's file access; on the desktop it must read what std::ifstream read,
// with the same limits the callers relied on.
TEST(AssetFileTest, ReadsWholeFilesWithinTheLimitAndTellsWhyOthersFail) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.File("folder"));
  struct Case {
    const char* what;
    std::string path;
    std::size_t size;  // bytes written first (none for the absent file and the folder)
    std::size_t limit;
    // Also steers the setup: a row expecting Absent gets no file written.
    AssetFile::Status status;
  };
  const Case cases[] = {
      {"empty", dir.File("empty"), 0, 10, AssetFile::Status::Ok},
      {"exactly at the limit", dir.File("ten"), 10, 10, AssetFile::Status::Ok},
      {"one byte over", dir.File("eleven"), 11, 10, AssetFile::Status::TooLarge},
      {"over the read chunk", dir.File("big"), 40000, 40000, AssetFile::Status::Ok},
      {"absent", dir.File("missing"), 0, 10, AssetFile::Status::Absent},
      {"a folder", dir.File("folder"), 0, 10, AssetFile::Status::Error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string written(c.size, '\0');
    // The letters repeat every 26 bytes, so blocks of a long file joined in the wrong order would
    // normally show even when the length is right.
    for (std::size_t i = 0; i < written.size(); ++i) written[i] = static_cast<char>('a' + i % 26);
    if (c.status != AssetFile::Status::Absent && c.path != dir.File("folder")) {
      // The temporary stream closes at the end of this statement, so the bytes are on file before
      // Read opens it.
      std::ofstream(c.path, std::ios::binary) << written;
    }
    auto read = AssetFile::Read(c.path, c.limit);
    EXPECT_EQ(read.status, c.status) << read.error;
    if (c.status == AssetFile::Status::Ok) {
      EXPECT_EQ(read.content, written);
      EXPECT_EQ(read.error, "");
    } else {
      // A file over the limit yields nothing, not its first 10 bytes.
      EXPECT_EQ(read.content, "");
      EXPECT_NE(read.error, "");
    }
  }
}

TEST(AssetFileTest, HeadReadsTheFirstBytesOrWhatThereIs) {
  testing_support::TempDir dir;
  std::ofstream(dir.File("art.svg"), std::ios::binary) << "<svg width=\"1\" height=\"2\"/>";
  // Starts filled to show that Head replaces the string instead of appending to it.
  std::string head = "left from before";
  ASSERT_TRUE(AssetFile::Head(dir.File("art.svg"), 4, head));
  EXPECT_EQ(head, "<svg");
  // Asking for more than the 27 bytes present still counts as success.
  ASSERT_TRUE(AssetFile::Head(dir.File("art.svg"), 4096, head));
  EXPECT_EQ(head, "<svg width=\"1\" height=\"2\"/>");
  EXPECT_FALSE(AssetFile::Head(dir.File("none.svg"), 4, head));
}

}  // namespace
