#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/GameObject.hpp"
#include "engine/core/Lifetime.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Animator.hpp"
#include "tests/support/EngineTest.hpp"

using namespace engine;

namespace {

// A survivor in the style of the game's registry: the first copy keeps itself across scene
// loads, later copies destroy their own objects.
struct Keeper : Component {
  static inline Ref<Keeper> instance;
  static inline int starts = 0;
  void Awake() override {
    if (instance.IsAlive()) {
      GameObject::Destroy(&GetGameObject());
      return;
    }
    instance.Reset(this);
    GameObject::DontDestroyOnLoad(&GetGameObject());
  }
  void Start() override { ++starts; }
};

struct Loader : Component {
  std::string target;
  bool requested = false;
  void Update() override {
    if (requested) return;
    requested = true;
    SceneManager::LoadScene(target);
  }
};

class SceneTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Keeper::instance.Reset(nullptr);
    Keeper::starts = 0;
    SceneManager::RegisterScene("Menu", [] {
      GameObject::Create("Registry")->AddComponent<Keeper>();
      GameObject::Create("MenuOnly");
    });
    SceneManager::RegisterScene("Play", [] { GameObject::Create("PlayOnly"); });
  }
};

TEST_F(SceneTest, LoadHappensAtEndOfRequestingFrameAndKeepsSurvivorsOnly) {
  SceneManager::LoadSceneNow("Menu");
  Keeper* first = Keeper::instance.Get();
  ASSERT_NE(first, nullptr);
  GameObject::Create("loader")->AddComponent<Loader>([](Loader& l) { l.target = "Play"; });

  backend->Step();  // the loader asks; the load happens at the end of this frame
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Play");
  EXPECT_EQ(GameObject::Find("MenuOnly"), nullptr);
  EXPECT_NE(GameObject::Find("PlayOnly"), nullptr);
  EXPECT_EQ(GameObject::Find("Registry"), &first->GetGameObject());

  // Back to the menu: its new registry copy destroys itself before it ever starts.
  GameObject::Create("loader")->AddComponent<Loader>([](Loader& l) { l.target = "Menu"; });
  backend->Step();
  backend->Step(3);
  EXPECT_EQ(Keeper::instance.Get(), first);
  EXPECT_EQ(Keeper::starts, 1);
  int registries = 0;
  for (const auto& root : {GameObject::Find("Registry")}) registries += root ? 1 : 0;
  EXPECT_EQ(registries, 1);
  EXPECT_NE(GameObject::Find("MenuOnly"), nullptr);
  EXPECT_EQ(GameObject::Find("PlayOnly"), nullptr);
}

TEST_F(SceneTest, NewSceneComponentsAwakeDuringLoadAndStartBeforeTheirFirstUpdate) {
  static std::vector<std::string> calls;
  calls.clear();
  struct Probe : Component {
    void Awake() override { calls.push_back("Awake@" + std::to_string(Time::FrameCount())); }
    void Start() override { calls.push_back("Start@" + std::to_string(Time::FrameCount())); }
    void Update() override { calls.push_back("Update@" + std::to_string(Time::FrameCount())); }
  };
  SceneManager::RegisterScene("Probe", [] { GameObject::Create("p")->AddComponent<Probe>(); });
  backend->Step(2);
  SceneManager::LoadScene("Probe");
  EXPECT_TRUE(calls.empty());
  backend->Step();  // frame 3 ends with the load
  backend->Step();  // frame 4: start, then update
  EXPECT_EQ(calls, (std::vector<std::string>{"Awake@3", "Start@4", "Update@4"}));
}

TEST_F(SceneTest, UnknownSceneLogsAnErrorAndKeepsTheCurrentOne) {
  SceneManager::LoadSceneNow("Menu");
  SceneManager::LoadSceneNow("Nowhere");
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Menu");
  EXPECT_EQ(log.Count(LogLevel::Error, "Nowhere"), 1);
}

}  // namespace

namespace {

TEST_F(SceneTest, RestartTearsDownSingletonsAndSurvivorsThenLoadsTheSceneAgain) {
  static int teardowns = 0;
  teardowns = 0;
  Lifetime::OnTeardown([] { ++teardowns; });
  SceneManager::LoadSceneNow("Menu");
  long long firstId = Keeper::instance->GetGameObject().Id();
  backend->Step(3);
  // The keeper's static handle still points at the old object until a new one registers.
  Keeper::instance.Reset(nullptr);
  backend->Restart("Menu");
  EXPECT_EQ(teardowns, 1);
  EXPECT_EQ(Time::FrameCount(), 0);
  ASSERT_NE(Keeper::instance.Get(), nullptr);
  EXPECT_NE(Keeper::instance->GetGameObject().Id(), firstId);
  backend->Step();
  EXPECT_EQ(Keeper::starts, 2);
}

}  // namespace

namespace {

// An animator finds the objects its curves name once, and again after the tree changed under
// it: a child made, destroyed or moved in later is animated like one there from the start.
TEST_F(SceneTest, AnimatorFollowsTheTreeChangingUnderARunningClip) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "sway";
  clip->length = 1;
  clip->loop = true;
  clip->curves.push_back({"arm/hand", AnimProperty::PositionX, {{0, 5}, {1, 5}}});
  GameObject* root = GameObject::Create("root");
  auto* animator = root->AddComponent<Animator>([&](Animator& a) {
    a.states = {clip};
    a.defaultState = "sway";
  });
  GameObject* arm = GameObject::Create("arm", root);
  backend->Step();
  ASSERT_EQ(animator->CurrentState(), "sway");

  struct Change {
    const char* what;
    std::function<GameObject*()> apply;  // the hand the clip should move afterwards
  };
  GameObject* hand = nullptr;
  GameObject* spare = GameObject::Create("hand");
  const std::vector<Change> changes = {
      {"made", [&] { return GameObject::Create("hand", arm); }},
      {"destroyed and made again",
       [&] {
         GameObject::Destroy(hand);
         backend->Step();
         return GameObject::Create("hand", arm);
       }},
      {"destroyed and another moved in",
       [&] {
         GameObject::Destroy(hand);
         backend->Step();
         spare->SetParent(arm);
         return spare;
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    hand = change.apply();
    backend->Step();
    EXPECT_FLOAT_EQ(hand->GetTransform().LocalPosition().x, 5);
    hand->GetTransform().SetLocalPosition({0, 0, 0});
    backend->Step();
    EXPECT_FLOAT_EQ(hand->GetTransform().LocalPosition().x, 5);
  }
}

}  // namespace
