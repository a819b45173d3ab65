#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>

#include "engine/core/ExitWatch.hpp"
#include "kits/common/KitWorker.hpp"
#include "tests/kits/Poll.hpp"

namespace kits_tests {
namespace {

using kits::common::KitWorker;

// The shape every kit client's loop has: sleep until there is work, take it, do it.
TEST(KitWorkerTest, TheLoopDoesTheWorkItIsWokenForAndStopEndsIt) {
  KitWorker worker;
  std::deque<int> work;  // guarded by worker.Mutex()
  int done = 0;          // written by the loop only, read after it stopped or under the lock
  bool returned = false;
  worker.Start([&] {
    for (;;) {
      std::unique_lock lock(worker.Mutex());
      if (!worker.Wait(lock, [&] { return !work.empty(); })) break;
      work.pop_front();
      ++done;
    }
    returned = true;
  });
  for (int i = 0; i < 3; ++i) {
    {
      std::lock_guard lock(worker.Mutex());
      work.push_back(i);
    }
    worker.Wake();
  }
  EXPECT_TRUE(PollUntil([&] {
    std::lock_guard lock(worker.Mutex());
    return done == 3;
  }));
  EXPECT_FALSE(worker.Stopping());
  EXPECT_FALSE(worker.Cancellation()->IsCancelled());

  worker.Stop();  // the loop sleeps in Wait here
  EXPECT_TRUE(returned);
  EXPECT_TRUE(worker.Stopping());
  EXPECT_TRUE(worker.Cancellation()->IsCancelled());
  worker.Stop();  // again, as the destructor does
}

TEST(KitWorkerTest, WaitsReportAPassedDeadlineAsGoingOnAndAStopAsStopEvenWithWorkReady) {
  KitWorker worker;  // no thread: the waits run here
  auto past = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  {
    std::unique_lock lock(worker.Mutex());
    EXPECT_TRUE(worker.WaitUntil(lock, past, [] { return false; }));
    EXPECT_TRUE(worker.Wait(lock, [] { return true; }));
  }
  worker.Stop();
  std::unique_lock lock(worker.Mutex());
  EXPECT_FALSE(worker.Wait(lock, [] { return true; }));
  EXPECT_FALSE(worker.WaitUntil(lock, past, [] { return true; }));
}

// What the browser's event loop hands back after the client stopped must not reach it.
TEST(KitWorkerTest, AGuardedCallRunsUntilTheWorkerStopsAndNeverAfter) {
  int calls = 0;
  int sum = 0;
  auto worker = std::make_unique<KitWorker>();
  auto guarded = worker->Guard([&](int n) {
    ++calls;
    sum += n;
  });
  guarded(2);
  worker->Stop();
  guarded(5);
  auto afterDestruction = std::make_unique<KitWorker>();
  auto late = afterDestruction->Guard([&](int n) { sum += n; });
  afterDestruction.reset();
  late(7);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(sum, 2);
}

// A loop stuck in a call that neither the stop flag nor the cancellation reaches (a blocking
// read here) is reported once the stop has waited its time; the handler of a process that is
// ending would exit there. Without a handler Stop waits for the loop, as before.
TEST(KitWorkerTest, ALoopThatDoesNotStopInTimeIsReportedToTheStuckHandler) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  std::atomic<int> reported{0};
  std::atomic<bool> returned{false};
  engine::ExitWatch::SetStuckHandler([&] {
    ++reported;
    EXPECT_FALSE(returned.load());
    char byte = 'x';
    EXPECT_EQ(write(pipeFds[1], &byte, 1), 1);  // lets the loop go, as the process exit would end it
  });
  {
    KitWorker worker;
    worker.Start([&] {
      char byte = 0;
      EXPECT_EQ(read(pipeFds[0], &byte, 1), 1);
      returned = true;
    });
    auto start = std::chrono::steady_clock::now();
    worker.Stop();
    EXPECT_GE(std::chrono::steady_clock::now() - start, engine::ExitWatch::kWorkerStopWait);
    EXPECT_TRUE(returned.load());
  }
  EXPECT_EQ(reported.load(), 1);

  // A loop that returns when told is never reported.
  {
    KitWorker worker;
    worker.Start([&] {
      std::unique_lock lock(worker.Mutex());
      worker.Wait(lock, [] { return false; });
    });
    worker.Stop();
  }
  EXPECT_EQ(reported.load(), 1);
  engine::ExitWatch::SetStuckHandler(nullptr);
  close(pipeFds[0]);
  close(pipeFds[1]);
}

}  // namespace
}  // namespace kits_tests
