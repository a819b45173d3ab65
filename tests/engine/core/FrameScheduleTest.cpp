#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "engine/Engine.hpp"
#include "engine/core/FrameSchedule.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/MainThread.hpp"
#include "engine/core/Messages.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Animator.hpp"
#include "tests/support/EngineTest.hpp"

using namespace engine;

namespace {

struct Waiter : Component {
  float requestIn = -1;
  GameObject* show = nullptr;  // shown by the next update
  bool ran = false;
  Waiter() { RegisterMethod("Run", &Waiter::Run); }
  Waiter(const Waiter& o) : Component(o), requestIn(o.requestIn) {}
  void Run() { ran = true; }
  void Update() override {
    if (requestIn >= 0) FrameSchedule::RequestIn(requestIn);
    if (show) std::exchange(show, nullptr)->SetActive(true);
  }
  Routine WaitThree() { co_await WaitForSeconds{3.0f}; }
};

std::shared_ptr<AnimationClip> Clip(float length, bool loop) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "move";
  clip->length = length;
  clip->loop = loop;
  clip->curves.push_back({"", AnimProperty::PositionX, {{0, 0}, {length, 10}}});
  return clip;
}

Animator* AddAnimator(float length, bool loop) {
  auto* a = GameObject::Create("animated")->AddComponent<Animator>();
  a->states.push_back(Clip(length, loop));
  a->defaultState = "move";
  return a;
}

class FrameScheduleTest : public testing_support::EngineTest {};

struct DueCase {
  std::string name;
  std::function<void()> setUp;   // objects made before the frames settle
  std::function<void()> during;  // what happens before the frame measured
  std::function<void()> after;   // and after it, before the loop asks
  double due;                    // FrameSchedule::kNever for nothing due
};

TEST_F(FrameScheduleTest, NextWorkDueAfterAStep) {
  const double never = FrameSchedule::kNever;
  const double frame = 1.0 / 60;
  Waiter* waiter = nullptr;
  GameObject* panel = nullptr;
  auto makeWaiter = [&] { waiter = GameObject::Create("w")->AddComponent<Waiter>(); };
  auto nothing = [] {};
  const DueCase cases[] = {
      {"nothing due", nothing, nothing, nothing, never},
      {"a looping animation", [] { AddAnimator(1.0f, true); }, nothing, nothing, 0},
      {"an animation with time left", [] { AddAnimator(5.0f, false); }, nothing, nothing, 0},
      {"an animation at its end", [] { AddAnimator(0.01f, false); }, nothing, nothing, never},
      {"a delayed call in 2 s", makeWaiter, [&] { waiter->Invoke("Run", 2.0f); }, nothing, 2.0 - frame},
      {"a routine waiting 3 s", makeWaiter, [&] { waiter->StartCoroutine(waiter->WaitThree()); }, nothing, 3.0 - frame},
      {"a request in 1.5 s", [&] { makeWaiter(); waiter->requestIn = 1.5f; }, nothing, nothing, 1.5},
      {"an answer queued after the step", nothing, nothing, [] { MainThread::Post([] {}); }, 0},
      {"a message posted after the step", nothing, nothing, [] { Messages::Post("nobody", "Run"); }, 0},
      {"a finger down", nothing, [this] { backend->TouchDown(1, {10, 10}); }, nothing, 0},
      {"a hidden panel shown by an update", [&] {
         makeWaiter();
         (panel = GameObject::Create("panel"))->SetActive(false);
       },
       [&] { waiter->show = panel; }, nothing, 0},
      {"a scene load asked for", [] { SceneManager::RegisterScene("next", [] {}); }, nothing,
       [] { SceneManager::LoadScene("next"); }, 0},
  };
  for (const DueCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.setUp();
    backend->Step(2);
    c.during();
    backend->Step();
    c.after();
    const double due = Engine::SecondsUntilDue();
    if (c.due == never) EXPECT_EQ(due, never);
    else EXPECT_NEAR(due, c.due, 1e-3);
    // The next case starts from an empty world with nothing queued.
    backend->TouchUp(1, {10, 10});
    for (auto& root : std::vector(World::Roots())) GameObject::Destroy(root.get());
    backend->Step(3);
    ASSERT_EQ(Engine::SecondsUntilDue(), never);
  }
}

// The loop sleeps until work is due: once the call it waited for has run, the schedule is
// empty again, and a hidden panel shown in one frame asks for that frame only.
TEST_F(FrameScheduleTest, DueWorkOnceDoneLeavesNothingDue) {
  auto* waiter = GameObject::Create("w")->AddComponent<Waiter>();
  backend->Step();
  waiter->Invoke("Run", 0.5f);
  backend->Step();
  EXPECT_GT(Engine::SecondsUntilDue(), 0.4);
  backend->Step(30);
  EXPECT_TRUE(waiter->ran);
  backend->Step();
  EXPECT_EQ(Engine::SecondsUntilDue(), FrameSchedule::kNever);
}

// A worker's answer wakes a loop asleep between frames, from the worker's own thread, and
// a frame's requests go as the next frame begins.
TEST_F(FrameScheduleTest, AnswerFromAWorkerWakesTheLoop) {
  std::atomic<int> wakes{0};
  FrameSchedule::SetWaker([&] { ++wakes; });
  std::thread worker([] {
    MainThread::Post([] {});
    Messages::Post("nobody", "Run");
  });
  worker.join();
  EXPECT_EQ(wakes.load(), 2);
  FrameSchedule::RequestIn(0.25);
  EXPECT_DOUBLE_EQ(FrameSchedule::Requested(), 0.25);
  FrameSchedule::RequestFrame();
  EXPECT_EQ(FrameSchedule::Requested(), 0);
  backend->Step();
  EXPECT_EQ(FrameSchedule::Requested(), FrameSchedule::kNever);
  FrameSchedule::SetWaker({});
  MainThread::Post([] {});
  EXPECT_EQ(wakes.load(), 2);
}

}  // namespace
