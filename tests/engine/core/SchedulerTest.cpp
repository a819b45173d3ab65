/*
 * Steps a scripted clock frame by frame and checks on which frame delayed calls, coroutines and
 * game time move. Timed is the probe: its Fire method and its Wait3 routine record the frame
 * number they ran in, and each test compares those numbers after stepping the backend. A default
 * step lasts a sixtieth of a second, so 0.5 s is 30 frames and 3 s is 180.
 */
#include <gtest/gtest.h>

#include "engine/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scheduler.hpp"
#include "engine/core/Time.hpp"
#include "tests/support/EngineTest.hpp"

using namespace engine;

namespace {

// Calls of Fire on any Timed: kept outside the objects, so that it can still be read once one is gone.
int firesAnywhere = 0;

struct Timed : Component {
  long long firedAtFrame = -1;
  int fired = 0;
  std::vector<long long> routineFrames;
  bool routineDone = false;
  Timed() { RegisterMethod("Fire", &Timed::Fire); }
  // Hands only the Component part on, so the counters and frame list of a copy start from their
  // defaults.
  Timed(const Timed& o) : Component(o) {}
  void Fire() {
    ++firesAnywhere;
    ++fired;
    firedAtFrame = Time::FrameCount();
  }
  Routine Wait3() {
    routineFrames.push_back(Time::FrameCount());
    co_await WaitForSeconds{3.0f};
    routineFrames.push_back(Time::FrameCount());
    // Resumed in frame 181, the routine is not finished until frame 182, as the test below
    // expects.
    co_await WaitForEndOfFrame{};
    routineFrames.push_back(Time::FrameCount());
    routineDone = true;
  }
};

class SchedulerTest : public testing_support::EngineTest {};

TEST_F(SchedulerTest, HalfSecondDelayAtSixtyFramesPerSecondRunsThirtyFramesLater) {
  auto* t = GameObject::Create("t")->AddComponent<Timed>();
  backend->Step();  // frame 1
  ASSERT_TRUE(t->Invoke("Fire", 0.5f));
  // Asked for in frame 1, the call is due in frame 1 + 30 = 31; these 29 steps end in frame 30,
  // one short of it.
  backend->Step(29);
  EXPECT_EQ(t->fired, 0);
  backend->Step();
  EXPECT_EQ(t->fired, 1);
  EXPECT_EQ(t->firedAtFrame, 31);
  backend->Step(60);
  EXPECT_EQ(t->fired, 1);
}

TEST_F(SchedulerTest, DelayedCallIsCancelledWithItsObjectAndUnknownMethodIsRefused) {
  auto* t = GameObject::Create("t")->AddComponent<Timed>();
  EXPECT_FALSE(t->Invoke("Missing", 0.1f));
  EXPECT_EQ(log.Count(LogLevel::Warning, "Missing"), 1);
  ASSERT_TRUE(t->Invoke("Fire", 0.5f));
  GameObject::Destroy(&t->GetGameObject());
  const int before = firesAnywhere;
  backend->Step(60);  // nothing to call any more; must not touch the destroyed component
  EXPECT_EQ(firesAnywhere, before);
}

TEST_F(SchedulerTest, ThreeSecondRoutineResumesAfterOneHundredEightyFrames) {
  auto* t = GameObject::Create("t")->AddComponent<Timed>();
  backend->Step();  // frame 1
  t->StartCoroutine(t->Wait3());
  EXPECT_EQ(t->routineFrames, (std::vector<long long>{1}));  // ran to its first wait at once
  backend->Step(179);
  EXPECT_EQ(t->routineFrames.size(), 1u);
  backend->Step();
  EXPECT_EQ(t->routineFrames, (std::vector<long long>{1, 181}));
  backend->Step();
  EXPECT_TRUE(t->routineDone);
  EXPECT_EQ(t->routineFrames.back(), 182);
}

TEST_F(SchedulerTest, RoutineEndsWhenItsObjectIsDestroyed) {
  auto* t = GameObject::Create("t")->AddComponent<Timed>();
  t->StartCoroutine(t->Wait3());
  GameObject::Destroy(&t->GetGameObject());
  // Well past the 180 frames of the wait, so a routine left behind would have come due.
  backend->Step(400);
  EXPECT_EQ(Scheduler::PendingCount(), 0);
}

TEST_F(SchedulerTest, FrameTimeIsClampedAndStandsWhilePaused) {
  backend->Step(1, 5.0f);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), Time::MaxDeltaTime);
  double before = Time::GameTime();
  Engine::SetPaused(true);
  // Unpaused, these ten steps would add a whole second to the game time.
  backend->Step(10, 0.1f);
  EXPECT_DOUBLE_EQ(Time::GameTime(), before);
  Engine::SetPaused(false);
  backend->Step(1, 0.1f);
  EXPECT_NEAR(Time::GameTime(), before + 0.1, 1e-6);
}

}  // namespace
