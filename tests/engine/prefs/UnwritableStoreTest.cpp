#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "tests/engine/prefs/PrefsFixture.hpp"

namespace prefs_test {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;

// The checks run in a child process, which reports each failed check as a line on a pipe: the
// child can lose rights (root ignores file modes) and limits that the test runner must keep.
class UnwritableStoreTest : public PrefsFixture {
 protected:
  // Runs body in a child; the lines it reported, empty when every check held.
  std::string InChild(const std::function<void(std::string& failures)>& body) {
    int report[2];
    EXPECT_EQ(pipe(report), 0);
    pid_t pid = Fork([&] {
      close(report[0]);
      std::string failures;
      body(failures);
      ssize_t written = write(report[1], failures.data(), failures.size());
      close(report[1]);
      return written == static_cast<ssize_t>(failures.size()) ? 0 : 1;
    });
    close(report[1]);
    std::string failures;
    char buffer[512];
    ssize_t n;
    while ((n = read(report[0], buffer, sizeof buffer)) > 0) failures.append(buffer, static_cast<std::size_t>(n));
    close(report[0]);
    EXPECT_EQ(Wait(pid), 0);
    return failures;
  }

  // Root may write anything: the child gives up root for an ordinary user that owns the folder.
  void OwnFolderAsOrdinaryUser() {
    if (geteuid() != 0) return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(_dir)) {
      ASSERT_EQ(chown(entry.path().c_str(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(chown(_dir.c_str(), kNobody, kNobody), 0);
  }
  static bool BecomeOrdinaryUser() { return geteuid() != 0 || (setgid(kNobody) == 0 && setuid(kNobody) == 0); }

  static constexpr uid_t kNobody = 65534;
};

#define CHILD_EXPECT(condition, failures)                                                         \
  do {                                                                                           \
    if (!(condition)) (failures) += std::string(#condition) + " failed at line " + std::to_string(__LINE__) + "\n"; \
  } while (0)

struct ProtectionCase {
  const char* name;
  bool folderReadOnly;
  bool fileReadOnly;
  bool leaveWal;  // the last run was killed: recent values are still in the WAL
};

void PrintTo(const ProtectionCase& c, std::ostream* os) { *os << c.name; }

class ReadOnlyStoreTest : public UnwritableStoreTest, public ::testing::WithParamInterface<ProtectionCase> {};

TEST_P(ReadOnlyStoreTest, ShowsTheStoredValuesAndWarnsOnceThatChangesAreNotSaved) {
  const ProtectionCase& c = GetParam();
  PlayerPrefs::SetInt("best", 999);
  PlayerPrefs::SetString("name", "Ann");
  Restart();
  if (c.leaveWal) {
    ASSERT_EQ(InChild([](std::string&) {
                PlayerPrefs::SetInt("lifetime", 4321);
                _exit(0);  // no close: the value stays in the WAL
              }),
              "");
    ASSERT_TRUE(std::filesystem::exists(StorePath() + "-wal"));
  }
  OwnFolderAsOrdinaryUser();
  if (c.fileReadOnly) {
    ASSERT_EQ(chmod(StorePath().c_str(), 0444), 0);
  }
  if (c.folderReadOnly) {
    ASSERT_EQ(chmod(_dir.c_str(), 0555), 0);
  }
  const std::string before = ReadFile(StorePath());

  std::string failures = InChild([&](std::string& f) {
    CHILD_EXPECT(BecomeOrdinaryUser(), f);
    LogCapture log;
    CHILD_EXPECT(PlayerPrefs::GetInt("best") == 999, f);
    CHILD_EXPECT(PlayerPrefs::GetString("name") == "Ann", f);
    if (c.leaveWal) CHILD_EXPECT(PlayerPrefs::GetInt("lifetime") == 4321, f);
    // The run goes on with what it changes, in memory, and says so once.
    PlayerPrefs::SetInt("best", 1000);
    for (int i = 0; i < 20; ++i) PlayerPrefs::SetInt("games", i);
    CHILD_EXPECT(PlayerPrefs::GetInt("best") == 1000, f);
    CHILD_EXPECT(PlayerPrefs::StoreFilePath().empty(), f);
    CHILD_EXPECT(log.Count(LogLevel::Warning) == 1, f);
    CHILD_EXPECT(log.Count(LogLevel::Warning, "cannot be written") == 1, f);
    CHILD_EXPECT(log.Count(LogLevel::Warning, "will not be saved") == 1, f);
    CHILD_EXPECT(log.Count(LogLevel::Error) == 0, f);
  });
  EXPECT_EQ(failures, "");
  chmod(_dir.c_str(), 0700);
  EXPECT_TRUE(ReadFile(StorePath()) == before) << "the store file was changed";
  EXPECT_TRUE(FilesStartingWith("prefs.db.corrupt").empty());
}

INSTANTIATE_TEST_SUITE_P(Protections, ReadOnlyStoreTest,
                         ::testing::Values(ProtectionCase{"ReadOnlyFolder", true, false, false},
                                           ProtectionCase{"ReadOnlyFile", false, true, false},
                                           ProtectionCase{"ReadOnlyFolderAndFile", true, true, false},
                                           ProtectionCase{"ReadOnlyAfterAKill", true, true, true}),
                         [](const ::testing::TestParamInfo<ProtectionCase>& p) { return std::string(p.param.name); });

// A full disk, stood for by a file size limit of the child: every write fails, the log gets one
// line with the count of those held back, and what was stored stays readable.
TEST_F(UnwritableStoreTest, WriteFailuresOnAFullDiskAreLoggedOnceAMinute) {
  PlayerPrefs::SetInt("best", 12);
  std::string failures = InChild([](std::string& f) {
    PlayerPrefs::SetInt("warm", 1);  // the store is open and its files exist
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{0, 0};
    CHILD_EXPECT(setrlimit(RLIMIT_FSIZE, &limit) == 0, f);
    LogCapture log;
    for (int i = 0; i < 64; ++i) PlayerPrefs::SetInt("lifetime", i);
    CHILD_EXPECT(log.Count(LogLevel::Error) == 1, f);
    CHILD_EXPECT(log.Count(LogLevel::Error, "Cannot save 'lifetime'") == 1, f);
    CHILD_EXPECT(PlayerPrefs::GetInt("best") == 12, f);
  });
  EXPECT_EQ(failures, "");
  EXPECT_EQ(IntegrityCheck(), "ok");
  EXPECT_EQ(PlayerPrefs::GetInt("best"), 12);
}

}  // namespace
}  // namespace prefs_test
