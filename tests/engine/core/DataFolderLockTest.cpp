#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "engine/core/DataFolderLock.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using engine::DataFolderLock;
using Status = DataFolderLock::Status;

TEST(DataFolderLockTest, OneHolderPerFolderUntilItLetsGo) {
  testing_support::TempDir dir, other;
  std::optional<DataFolderLock> first;
  first.emplace(dir.Path());
  ASSERT_EQ(first->GetStatus(), Status::Held);
  {
    // Also within one process: each lock is its own, as two copies of the game would be.
    DataFolderLock second(dir.Path());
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

TEST(DataFolderLockTest, AKilledHolderReleasesTheFolder) {
  testing_support::TempDir dir;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    DataFolderLock lock(dir.Path());
    char c = lock.GetStatus() == Status::Held ? 'y' : 'n';
    if (write(ready[1], &c, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  ASSERT_GT(child, 0);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  {
    DataFolderLock lock(dir.Path());
    EXPECT_EQ(lock.GetStatus(), Status::InUse);
    EXPECT_EQ(lock.Detail(), std::to_string(child));
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ(DataFolderLock(dir.Path()).GetStatus(), Status::Held);
}

TEST(DataFolderLockTest, AFolderThatCannotHoldALockIsReportedAsSuch) {
  testing_support::TempDir dir;
  DataFolderLock lock(dir.File("missing/folder"));
  EXPECT_EQ(lock.GetStatus(), Status::Unavailable);
  EXPECT_NE(lock.Detail().find("cannot open"), std::string::npos) << lock.Detail();
}

}  // namespace
