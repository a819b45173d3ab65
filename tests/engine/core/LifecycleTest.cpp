/*
 * Checks when components get their lifecycle calls and how objects are found, copied, destroyed
 * and sent messages. Probes write each call they receive into one shared list, and the tests
 * compare that list after stepping the backend frame by frame. Awake comes while an object is
 * being built, Start in a later frame before the component's first Update, and OnDestroy at the
 * end of the frame in which the destroy was asked for. Tests clear the list between stages, so
 * each comparison covers only the calls made since.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Messages.hpp"
#include "engine/core/SceneManager.hpp"
#include "tests/support/EngineTest.hpp"

using namespace engine;

namespace {

// Shared by all probes, so the order of calls across different objects can be seen. It outlives a
// single test, which is why the fixture empties it in SetUp.
std::vector<std::string> g_calls;

class Probe : public Component {
 public:
  std::string label;
  void Awake() override { g_calls.push_back(label + ".Awake"); }
  void Start() override { g_calls.push_back(label + ".Start"); }
  void Update() override { g_calls.push_back(label + ".Update"); }
  void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
};

// The label is set in the callback because Awake runs before AddComponent returns; set afterwards,
// it would come too late and the entry would read ".Awake".
Probe* AddProbe(GameObject* o, const std::string& label) {
  return o->AddComponent<Probe>([&](Probe& p) { p.label = label; });
}

class LifecycleTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_calls.clear();
  }
};

// In the first frame all three Starts come before any Update; the second frame brings Updates
// only. The child c follows its parent b because it was created after it.
TEST_F(LifecycleTest, SceneBuildCallsAwakeAtOnceThenStartsAndUpdatesInCreationOrder) {
  SceneManager::RegisterScene("Order", [] {
    AddProbe(GameObject::Create("a"), "a");
    GameObject* b = GameObject::Create("b");
    AddProbe(b, "b");
    AddProbe(GameObject::Create("child", b), "c");
  });
  SceneManager::LoadSceneNow("Order");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "b.Awake", "c.Awake"}));
  g_calls.clear();
  backend->Step(2);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Start", "b.Start", "c.Start", "a.Update", "b.Update", "c.Update",
                                               "a.Update", "b.Update", "c.Update"}));
}

// A component on an inactive object still gets Awake, but its Start waits for the first frame in
// which the object is active, and Update follows in that same frame.
TEST_F(LifecycleTest, InactiveObjectStartsOnlyOnceActivatedAndComponentAddedInUpdateStartsNextFrame) {
  GameObject* hidden = GameObject::Create("hidden");
  hidden->SetActive(false);
  AddProbe(hidden, "h");
  backend->Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"h.Awake"}));
  hidden->SetActive(true);
  g_calls.clear();
  backend->Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"h.Start", "h.Update"}));

  struct Spawner : Component {
    // Limits the spawner to one new probe; without it, each further frame would add another "late"
    // to the list.
    bool done = false;
    void Update() override {
      if (!done) AddProbe(GameObject::Create("late"), "late");
      done = true;
    }
  };
  GameObject::Create("spawner")->AddComponent<Spawner>();
  g_calls.clear();
  backend->Step();  // the spawner starts and spawns; the new probe gets Awake only
  EXPECT_EQ(g_calls, (std::vector<std::string>{"h.Update", "late.Awake"}));
  g_calls.clear();
  backend->Step();
  // The late probe's Start comes ahead of h.Update, although h is older: pending Starts run before
  // the frame's Updates.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"late.Start", "h.Update", "late.Update"}));
}

// The raw pointers to the parent, child and probe must not be used after the second Step, which
// destroys the objects; from there on only the handles and a lookup by name are asked.
TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndWeakHandlesSeeIt) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", parent);
  Probe* probe = AddProbe(child, "c");
  Ref<Probe> ref(probe);
  Ref<GameObject> objRef(parent);
  backend->Step();

  struct Killer : Component {
    GameObject* target = nullptr;
    bool hiddenFromFind = false;
    void Update() override {
      if (!target) return;
      GameObject::Destroy(target);
      // Taken inside the same Update as the request: the child can no longer be found although
      // only its parent was named, so the request hides the whole subtree before anything is
      // destroyed.
      hiddenFromFind = GameObject::Find("child") == nullptr && target->IsDestroyRequested();
      target = nullptr;
    }
  };
  // Created after the child, so the child's Update has already run this frame when the killer
  // makes its request.
  auto* killer = GameObject::Create("killer")->AddComponent<Killer>([&](Killer& k) { k.target = parent; });
  g_calls.clear();
  backend->Step();
  EXPECT_TRUE(killer->hiddenFromFind);
  // The child still updated in the frame of the request, then was destroyed at its end.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Update", "c.OnDestroy"}));
  EXPECT_FALSE(ref.IsAlive());
  EXPECT_FALSE(objRef);
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_EQ(GameObject::Find("parent"), nullptr);
}

TEST_F(LifecycleTest, FindWithTagReturnsOnlyActiveObjects) {
  GameObject* a = GameObject::Create("a");
  a->SetTag("Game");
  EXPECT_EQ(GameObject::FindWithTag("Game"), a);
  a->SetActive(false);
  EXPECT_EQ(GameObject::FindWithTag("Game"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Nothing"), nullptr);
}

struct Counter : Component {
  int value = 0;
  std::string note;
};

// A copy takes the template's values as they are at that moment: the first keeps 7 after the
// template changes to 9, and the second gets 9. The template itself stays out of the running
// world, so it gets no Awake and Find does not see it.
TEST_F(LifecycleTest, InstantiateCopiesComponentsAndLaterTemplateChangesOnlyLaterCopies) {
  GameObject* templ = GameObject::CreateTemplate("segment");
  templ->GetTransform().SetLocalScale({2, 2, 1});
  templ->GetTransform().SetRotationY(180);
  auto* c = templ->AddComponent<Counter>([](Counter& k) { k.value = 7; });
  AddProbe(templ, "t");  // templates get no Awake
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(GameObject::Find("segment"), nullptr);

  GameObject* parent = GameObject::Create("parent");
  // Halving the parent's scale tells world scale from local scale: the copy needs a local scale of
  // 2 / 0.5 = 4 to keep the template's world scale of 2.
  parent->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
  GameObject* first = GameObject::Instantiate(templ, parent);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"t.Awake"}));
  c->value = 9;
  GameObject* second = GameObject::Instantiate(templ, parent);
  EXPECT_EQ(first->GetComponent<Counter>()->value, 7);
  EXPECT_EQ(second->GetComponent<Counter>()->value, 9);
  EXPECT_NE(first->GetComponent<Counter>(), c);
  EXPECT_EQ(&first->GetComponent<Counter>()->GetGameObject(), first);
  // World scale and rotation are those of the template.
  EXPECT_FLOAT_EQ(first->GetTransform().LossyScale().x, 2.0f);
  EXPECT_FLOAT_EQ(first->GetTransform().RotationY(), 180.0f);
  EXPECT_TRUE(first->GetTransform().IsMirrored());
}

// Send calls the method before it returns and reports whether it was reached. A missing method and
// a missing object each return false and log one warning with the name that was not found.
TEST_F(LifecycleTest, MessagesReachNamedObjectsAndPostedOnesWaitForTheNextFrame) {
  struct Receiver : Component {
    int hits = 0;
    Receiver() { RegisterMethod("Ping", &Receiver::Ping); }
    Receiver(const Receiver& o) : Component(o) {}
    void Ping() { ++hits; }
  };
  auto* r = GameObject::Create("Registry")->AddComponent<Receiver>();
  EXPECT_TRUE(Messages::Send("Registry", "Ping"));
  EXPECT_EQ(r->hits, 1);

  EXPECT_FALSE(Messages::Send("Registry", "Pong"));
  EXPECT_FALSE(Messages::Send("Nobody", "Ping"));
  EXPECT_EQ(log.Count(LogLevel::Warning, "Pong"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Nobody"), 1);

  // The join makes sure the message has been posted before the next check, so an unchanged count
  // shows that it is waiting for the frame and not that the thread was slow.
  std::thread([] { Messages::Post("Registry", "Ping"); }).join();
  EXPECT_EQ(r->hits, 1);
  backend->Step();
  EXPECT_EQ(r->hits, 2);
}

}  // namespace
