/*
 * Checks that a data folder has one lock holder at a time, and what is reported when the lock is
 * refused or cannot be made. The lock is taken in the constructor and let go by the destructor or
 * by the death of the process, so scopes, resets and a killed child set the moments of release.
 * The holder's process id is kept in the lock file and comes back as the detail of a refusal. The
 * remaining tests put obstacles where the lock file belongs.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "engine/core/DataFolderLock.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using engine::DataFolderLock;
using Status = DataFolderLock::Status;

TEST(DataFolderLockTest, OneHolderPerFolderUntilItLetsGo) {
  testing_support::TempDir dir, other;
  // Optional, so that the lock can be released in mid-test while the folder stays.
  std::optional<DataFolderLock> first;
  first.emplace(dir.Path());
  ASSERT_EQ(first->GetStatus(), Status::Held);
  {
    // Also within one process: each lock is its own, as two copies of the game would be.
    DataFolderLock second(dir.Path());
    // Classic fcntl record locks do not conflict within one process, so a lock resting on them
    // alone would fail here.
    EXPECT_EQ(second.GetStatus(), Status::InUse);
    EXPECT_EQ(second.Detail(), std::to_string(getpid()));
    DataFolderLock elsewhere(other.Path());
    EXPECT_EQ(elsewhere.GetStatus(), Status::Held);
  }
  // A refused copy must not have taken the lock from the holder.
  EXPECT_EQ(DataFolderLock(dir.Path()).GetStatus(), Status::InUse);
  first.reset();
  EXPECT_EQ(DataFolderLock(dir.Path()).GetStatus(), Status::Held);
}

// Whatever a last holder left in the file (a longer id, a shorter one, nothing), the new holder's
// id is all it holds.
TEST(DataFolderLockTest, TheHoldersIdReplacesWhatTheLastHolderLeft) {
  const std::string pid = std::to_string(getpid()) + "\n";
  // Writing over the old bytes without cutting the file would leave a tail of the 31-byte entry
  // behind the new id.
  for (const std::string& left : {std::string(), std::string("7\n"), std::string(pid.size(), '9'),
                                  std::string("123456789012345678901234567890\n")}) {
    SCOPED_TRACE("left: " + left);
    testing_support::TempDir dir;
    const std::string path = dir.Path() + "/" + DataFolderLock::kFileName;
    std::ofstream(path, std::ios::binary) << left;
    {
      DataFolderLock lock(dir.Path());
      ASSERT_EQ(lock.GetStatus(), Status::Held);
      std::ifstream in(path, std::ios::binary);
      // This iterator does not skip white space, so the closing line feed is compared too.
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), pid);
    }
  }
}

TEST(DataFolderLockTest, AKilledHolderReleasesTheFolder) {
  testing_support::TempDir dir;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // The child takes the lock after the fork, so the parent has no share in it and can be refused.
  pid_t child = fork();
  if (child == 0) {
    DataFolderLock lock(dir.Path());
    char c = lock.GetStatus() == Status::Held ? 'y' : 'n';
    if (write(ready[1], &c, 1) != 1) _exit(1);
    // Keeps the lock held until the signal arrives. The child leaves through _exit, because
    // returning would run the parent's copied cleanup and the rest of the test program.
    pause();
    _exit(0);
  }
  ASSERT_GT(child, 0);
  char c = 0;
  // Blocks until the child has tried for the lock; without this wait the parent could get there
  // first.
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  {
    DataFolderLock lock(dir.Path());
    EXPECT_EQ(lock.GetStatus(), Status::InUse);
    EXPECT_EQ(lock.Detail(), std::to_string(child));
  }
  // SIGKILL cannot be caught, so no destructor runs in the child and the release must come from
  // the system.
  kill(child, SIGKILL);
  // Waits for the child to be gone; checking straight after the signal could still find the folder
  // in use.
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ(DataFolderLock(dir.Path()).GetStatus(), Status::Held);
}

TEST(DataFolderLockTest, AFolderThatCannotHoldALockIsReportedAsSuch) {
  testing_support::TempDir dir;
  // The parent folder is absent too, so no lock file can be created, which is a different status
  // from an obstacle under the lock's name.
  DataFolderLock lock(dir.File("missing/folder"));
  EXPECT_EQ(lock.GetStatus(), Status::Unavailable);
  EXPECT_NE(lock.Detail().find("cannot open"), std::string::npos) << lock.Detail();
}

// A lock that cannot be taken in a folder that can be written is not "nothing to guard": two
// copies would run unguarded. The name is left as it was found.
TEST(DataFolderLockTest, ALockNameThatIsNotAPlainFileIsUnusable) {
  struct Case {
    const char* what;
    // Puts the obstacle at the lock's path; the second path lies in another folder and serves as a
    // link target.
    std::function<void(const std::string& lock, const std::string& elsewhere)> make;
    // A part of the expected detail, not its whole text.
    const char* detail;
  };
  const Case cases[] = {
      {"folder", [](const std::string& lock, const std::string&) { ASSERT_EQ(mkdir(lock.c_str(), 0700), 0); },
       "it is a folder"},
      {"symlink",
       [](const std::string& lock, const std::string& elsewhere) {
         // Following the link and writing an id would destroy this word, which is read back below.
         std::ofstream(elsewhere) << "keep";
         ASSERT_EQ(symlink(elsewhere.c_str(), lock.c_str()), 0);
       },
       "it is a symbolic link"},
      {"dangling symlink",
       [](const std::string& lock, const std::string& elsewhere) {
         ASSERT_EQ(symlink((elsewhere + ".missing").c_str(), lock.c_str()), 0);
       },
       "it is a symbolic link"},
      {"FIFO", [](const std::string& lock, const std::string&) { ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); },
       "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir, outside;
    const std::string lockPath = dir.File(DataFolderLock::kFileName);
    c.make(lockPath, outside.File("target"));
    DataFolderLock lock(dir.Path());
    EXPECT_EQ(lock.GetStatus(), Status::Unusable);
    EXPECT_NE(lock.Detail().find(c.detail), std::string::npos) << lock.Detail();
    EXPECT_FALSE(lock.Remedy().empty());
    // The path reported is that of the link itself, not of its target.
    EXPECT_EQ(lock.FilePath(), lockPath);
    std::ifstream target(outside.File("target"));
    std::string kept;
    target >> kept;
    // Only the plain symlink case creates this file; the dangling one points to a different name.
    if (target.is_open()) {
      EXPECT_EQ(kept, "keep");
    }
  }
}

TEST(DataFolderLockTest, ALockFileWithoutPermissionsIsUnusable) {
  // Permission checks go by the effective user, hence geteuid.
  if (geteuid() == 0) GTEST_SKIP() << "root opens a file whatever its permissions";
  testing_support::TempDir dir;
  const std::string lockPath = dir.File(DataFolderLock::kFileName);
  std::ofstream(lockPath) << "1\n";
  ASSERT_EQ(chmod(lockPath.c_str(), 0), 0);
  EXPECT_EQ(DataFolderLock(dir.Path()).GetStatus(), Status::Unusable);
}

}  // namespace
