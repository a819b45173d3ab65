/*
 * Checks that the Module registry gives out one set of services for a whole run of the app,
 * however often the menu scene is loaded, and a new set after a restart. Each menu load brings
 * another registry object with it, which has to go without replacing the services in use or
 * updating them a second time. Some services come into being only with the scene, while others are
 * created by the first call that asks for them. The tests therefore compare pointers, count live
 * components and log per-frame calls.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/external/KitClients.hpp"
#include "src/modules/external/URemoteSettings.hpp"
#include "src/modules/internal/Content.hpp"
#include "src/modules/internal/SceneLoader.hpp"
#include "src/modules/internal/Sounds.hpp"
#include "tests/src/modules/ServicesTest.hpp"

namespace services_tests {
namespace {

using Modules::Module;

// Counts the components in the world that are a T or derive from it. Those whose object is already
// due for destruction are left out, so a copy that is on its way out but still listed doesn't
// count as a second one.
template <class T>
int LiveComponents() {
  int count = 0;
  for (engine::Component* c : engine::World::Components()) {
    if (dynamic_cast<T*>(c) && !c->GetGameObject().IsDestroyRequested()) ++count;
  }
  return count;
}

// A snapshot of the getters' results. Holding them as void* lets the defaulted comparison check
// services of unrelated types in one go.
struct Fetched {
  void* events;
  void* sounds;
  void* sceneLoader;
  void* statistics;
  void* content;
  void* remoteSettings;
  void* language;
  void* adLoader;
  void* proposal;
  bool operator==(const Fetched&) const = default;
};

// The values are matched to the fields by position. Since each field is a void*, the compiler
// won't notice a wrong order, so keep this in step with Fetched.
Fetched Fetch() {
  return {Module::GetEvents(),     Module::GetSounds(),   Module::GetSceneLoader(),
          Module::GetStatistics(), Module::GetContent(),  Module::GetRemoteSettings(),
          Module::GetLanguage(),   Module::GetAdLoader(), Module::GetProposal()};
}

// Stand-ins that write their per-frame calls into one list.
struct TickLog {
  // One list shared by both fakes, because separate counters would not show which of them was
  // called first.
  std::vector<std::string> calls;
};

// Records its per-frame call and answers everything else with "no" or nothing, so it starts no ads
// of its own.
class TickingAdLoader final : public Modules::IAdLoader {
 public:
  explicit TickingAdLoader(TickLog& log) : _log(log) {}
  void OnUpdate() override { _log.calls.push_back("ads"); }
  bool CanShowRewardedAd() override { return false; }
  void ShowRewardedAd() override {}
  void ShowVideoAd() override {}
  bool IsVideoAdShown() override { return false; }
  void NeverShowAds() override {}

 private:
  // Not owned: the log has to outlive the fake. In the test it is declared first and so is
  // destroyed last.
  TickLog& _log;
};

class TickingProposal final : public Modules::IProposal {
 public:
  explicit TickingProposal(TickLog& log) : _log(log) {}
  void OnUpdate() override { _log.calls.push_back("proposal"); }
  bool ShouldShowProposal(const std::string&) override { return false; }
  void NeverShowProposal(const std::string&) override {}
  void ProposalDeclined() override {}
  void ProposalAccepted() override {}
  std::string GetProposalText(const std::string&) override { return {}; }
  std::string GetProposalDeclineText(const std::string&) override { return {}; }
  std::string GetProposalAcceptText(const std::string&) override { return {}; }
  std::string GetProposalFulfilledText(const std::string&) override { return {}; }

 private:
  TickLog& _log;
};

using ModuleTest = ServicesTest;

TEST_F(ModuleTest, OneRegistryTicksTheAdLoaderThenTheProposalsEveryFrameAcrossMenuLoads) {
  StartApp();
  TickLog ticks;
  TickingAdLoader adLoader(ticks);
  TickingProposal proposal(ticks);
  // Starts from the services in use and swaps just two, so the scene load below still finds the
  // others.
  Modules::Services services = Module::Existing();
  services.adLoader = &adLoader;
  services.proposal = &proposal;
  Module::SetServicesForTests(services);
  backend->Step(2);
  Module::GetSceneLoader()->LoadMenu();  // a second registry comes with the scene and goes
  backend->Step(2);
  // Two frames before the menu load and two after it give four pairs. A second registry that also
  // ticked would add more entries, and a wrong order would swap the names within a pair.
  EXPECT_EQ(ticks.calls, (std::vector<std::string>{"ads", "proposal", "ads", "proposal", "ads", "proposal", "ads",
                                                   "proposal"}));
  engine::Engine::Shutdown();  // before the stand-ins go
}

TEST_F(ModuleTest, SecondMenuLoadDestroysTheCopiesAndEveryGetterKeepsItsObject) {
  StartApp();
  Module* registry = engine::GameObject::Find(Module::ObjectName)->GetComponent<Module>();
  Fetched before = Fetch();
  // The ad loader and the proposal service are left out of this null check, but the comparison at
  // the end still covers them.
  for (void* service : {before.events, before.sounds, before.sceneLoader, before.statistics, before.content,
                        before.remoteSettings, before.language}) {
    EXPECT_NE(service, nullptr);
  }

  Module::GetSceneLoader()->LoadGame();
  // The frames give the scene change and the destruction of the copies time to happen before
  // anything is counted.
  backend->Step(2);
  Module::GetSceneLoader()->LoadMenu();
  backend->Step(2);

  EXPECT_EQ(LiveComponents<Module>(), 1);
  EXPECT_EQ(LiveComponents<Modules::Internal::Sounds>(), 1);
  EXPECT_EQ(LiveComponents<Modules::Internal::Content>(), 1);
  EXPECT_EQ(engine::GameObject::Find(Module::ObjectName)->GetComponent<Module>(), registry);
  EXPECT_EQ(Fetch(), before);
}

// Sounds and content are components of the scene, so their getters have nothing to return before
// the start. Afterwards they must give the same object as the components' own Instance().
TEST_F(ModuleTest, GetContentIsEmptyUntilTheThemeComponentExistsAndThenFills) {
  EXPECT_EQ(Module::GetContent(), nullptr);
  EXPECT_EQ(Module::GetSounds(), nullptr);
  EXPECT_EQ(Module::GetLanguage(), nullptr);

  StartApp();
  ASSERT_NE(Modules::Internal::Content::Instance(), nullptr);
  EXPECT_EQ(Module::GetContent(), Modules::Internal::Content::Instance());
  EXPECT_EQ(Module::GetSounds(), Modules::Internal::Sounds::Instance());
  EXPECT_NE(Module::GetLanguage(), nullptr);
}

TEST_F(ModuleTest, RepeatedInstanceCallsGiveOneObjectWhoseConstructorRanOnce) {
  auto* first = Modules::Internal::SceneLoader::Instance();
  EXPECT_EQ(Modules::Internal::SceneLoader::Instance(), first);
  EXPECT_EQ(Module::GetSceneLoader(), first);
  // The constructor adds one to this stored count and logs a line, so both would read 2 if it had
  // run again.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LAUNCHES"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Debug, "Launches: "), 1);
}

TEST_F(ModuleTest, FailingConstructorLeavesTheServiceUncreatedAndTheLockFree) {
  bool fail = true;
  auto fake = remoteConfig;
  // The flag is captured by reference, so clearing it later makes the same factory succeed without
  // a new override.
  overrides.UseRemoteConfigFactory([&fail, fake] {
    if (fail) throw std::runtime_error("no client");
    return fake;
  });
  EXPECT_THROW(Modules::External::URemoteSettings::Instance(), std::runtime_error);
  EXPECT_THROW(Module::GetRemoteSettings(), std::runtime_error);  // tried again: nothing was kept

  // If the failed attempt had kept the lock or a half-made object, the next call could not return
  // a working service.
  fail = false;
  auto* created = Modules::External::URemoteSettings::Instance();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(Module::GetRemoteSettings(), created);
}

TEST_F(ModuleTest, RestartMakesFreshServicesAndForgetsTheOldOnes) {
  StartApp();
  Module::GetStatistics()->IncrementGameOvers();
  RestartApp();
  EXPECT_EQ(LiveComponents<Module>(), 1);
  ASSERT_NE(Module::GetLanguage(), nullptr);
  EXPECT_EQ(Module::GetContent(), Modules::Internal::Content::Instance());
  EXPECT_EQ(Module::GetSounds(), Modules::Internal::Sounds::Instance());
  // A new object may land at the address of the old one, so pointers would prove nothing here. The
  // count of 0 shows that the old state is gone.
  EXPECT_EQ(Module::GetStatistics()->GetGameOvers(), 0);
}

}  // namespace
}  // namespace services_tests
