#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/DurableWrites.hpp"
#include "tests/support/Gate.hpp"

namespace engine_tests {
namespace {

using engine::DurableWrites;

// Jobs run one after the other in the order queued, a ticket is done only with every job before
// it, and stopping runs what is still queued before the worker ends.
TEST(DurableWritesTest, JobsRunInOrderAndStoppingFinishesThem) {
  // Holds the worker inside a job until the test lets it go.
  testing_support::Gate hold;
  std::mutex mutex;
  std::vector<int> ran;
  std::vector<std::thread::id> threads;
  const DurableWrites::Ticket held = DurableWrites::Queue([&] { hold.Wait(); });
  std::vector<DurableWrites::Ticket> tickets;
  for (int i = 0; i < 5; ++i) {
    tickets.push_back(DurableWrites::Queue([&, i] {
      std::lock_guard lock(mutex);
      ran.push_back(i);
      threads.push_back(std::this_thread::get_id());
    }));
  }
  EXPECT_FALSE(DurableWrites::IsDone(held));
  EXPECT_FALSE(DurableWrites::Wait(tickets.front(), 0.05));
  EXPECT_TRUE(DurableWrites::IsDone(DurableWrites::kNone));
  hold.Open();
  EXPECT_TRUE(DurableWrites::Wait(tickets[2], 10));
  DurableWrites::Stop();
  for (DurableWrites::Ticket t : tickets) EXPECT_TRUE(DurableWrites::IsDone(t));
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
  for (const std::thread::id& id : threads) EXPECT_NE(id, std::this_thread::get_id());

  // A job after a stop starts the worker again; the tickets go on from where they were.
  bool again = false;
  const DurableWrites::Ticket later = DurableWrites::Queue([&] { again = true; });
  EXPECT_GT(later, tickets.back());
  DurableWrites::Finish();
  EXPECT_TRUE(again);
  DurableWrites::Stop();
}

}  // namespace
}  // namespace engine_tests
