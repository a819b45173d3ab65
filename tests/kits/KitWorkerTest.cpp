#include "kits/common/KitWorker.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>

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

}  // namespace
}  // namespace kits_tests
