#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/ExitWatch.hpp"
#include "kits/common/KitWorker.hpp"
#include "tests/kits/Poll.hpp"

namespace kits_tests {
namespace {

using kits::common::KitWorker;
using namespace std::chrono_literals;

// Every kit client's flow: jobs and timers in order, one at a time, off the caller's thread.
TEST(KitWorkerTest, JobsAndDueTimersRunInOrderOnOneThreadThatIsNotTheCallers) {
  KitWorker worker;
  std::mutex mutex;
  std::vector<int> order;  // guarded by mutex
  std::vector<std::thread::id> threads;
  auto record = [&](int n) {
    return [&, n] {
      std::lock_guard lock(mutex);
      order.push_back(n);
      threads.push_back(std::this_thread::get_id());
    };
  };
  // The worker is held until everything is queued, so that a stall of this thread between two
  // calls cannot let a timer fall due before the jobs are posted; the later timer is set first
  // and far enough apart that such a stall cannot swap the two either.
  std::atomic<bool> queued{false};
  worker.Post([&] {
    while (!queued) std::this_thread::sleep_for(1ms);
  });
  worker.After(300ms, record(4));
  worker.After(30ms, record(3));
  worker.Post(record(1));
  worker.Post(record(2));
  queued = true;
  ASSERT_TRUE(PollUntil([&] {
    std::lock_guard lock(mutex);
    return order.size() == 4;
  }));
  std::lock_guard lock(mutex);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
  for (std::thread::id id : threads) {
    EXPECT_EQ(id, threads.front());
    EXPECT_NE(id, std::this_thread::get_id());
  }
}

TEST(KitWorkerTest, StopCancelsWaitsForTheRunningJobAndDropsWhatIsLeft) {
  KitWorker worker;
  std::atomic<bool> started{false};
  std::atomic<bool> finished{false};
  std::atomic<int> late{0};
  worker.Post([&] {
    started = true;
    // A transfer in flight ends when its cancellation fires.
    while (!worker.Cancellation()->IsCancelled()) std::this_thread::sleep_for(1ms);
    finished = true;
  });
  worker.Post([&] { ++late; });
  worker.After(1ms, [&] { ++late; });
  ASSERT_TRUE(PollUntil([&] { return started.load(); }));
  EXPECT_FALSE(worker.Stopping());

  worker.Stop();
  EXPECT_TRUE(finished);
  EXPECT_TRUE(worker.Stopping());
  worker.Post([&] { ++late; });
  worker.After(0ms, [&] { ++late; });
  worker.Stop();  // again, as the destructor does
  EXPECT_EQ(late, 0);
}

// A request sent after the stop never goes out: its answer does not come.
TEST(KitWorkerTest, ASendAfterStopNeverAnswers) {
  KitWorker worker;
  worker.Stop();
  bool answered = false;
  kits::http::HttpRequest request;
  request.url = "https://127.0.0.1:1/";
  worker.Send(request, [&](kits::http::HttpResponse) { answered = true; });
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(answered);
}

// A job stuck in a call that neither the stop flag nor the cancellation reaches (a blocking
// read here) is reported once the stop has waited its time; the handler of a process that is
// ending would exit there. A job that ends in time is never reported.
TEST(KitWorkerTest, AJobThatDoesNotEndInTimeIsReportedToTheStuckHandler) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  std::atomic<int> reported{0};
  std::atomic<bool> returned{false};
  engine::ExitWatch::SetStuckHandler([&] {
    ++reported;
    EXPECT_FALSE(returned.load());
    char byte = 'x';
    EXPECT_EQ(write(pipeFds[1], &byte, 1), 1);  // lets the job go, as the process exit would end it
  });
  {
    KitWorker worker;
    std::atomic<bool> started{false};
    worker.Post([&] {
      started = true;
      char byte = 0;
      EXPECT_EQ(read(pipeFds[0], &byte, 1), 1);
      returned = true;
    });
    ASSERT_TRUE(PollUntil([&] { return started.load(); }));
    auto start = std::chrono::steady_clock::now();
    worker.Stop();
    EXPECT_GE(std::chrono::steady_clock::now() - start, engine::ExitWatch::kWorkerStopWait);
    EXPECT_TRUE(returned.load());
  }
  EXPECT_EQ(reported.load(), 1);

  {
    KitWorker worker;
    std::atomic<bool> ran{false};
    worker.Post([&] { ran = true; });
    ASSERT_TRUE(PollUntil([&] { return ran.load(); }));
    worker.Stop();
  }
  EXPECT_EQ(reported.load(), 1);
  engine::ExitWatch::SetStuckHandler(nullptr);
  close(pipeFds[0]);
  close(pipeFds[1]);
}

}  // namespace
}  // namespace kits_tests
