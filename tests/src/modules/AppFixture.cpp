/*
 * Builds the two scenes and the fake clients that the app tests run on. SetUp only registers the
 * scene builders and hands over the fakes; the menu scene is built when StartApp has put a Java
 * bridge in place and loads it. What a test wants the services to see at construction is therefore
 * set between SetUp and StartApp. Choosers opened through the bridge collect in one list, which
 * PickLastChooser answers from.
 */
#include "tests/src/modules/AppFixture.hpp"

#include "engine/core/SceneManager.hpp"
#include "engine/java/JavaBridge.hpp"
#include "engine/ui/Text.hpp"
#include "src/constants/CGame.hpp"
#include "src/constants/CTag.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/external/AdsClientProvider.hpp"
#include "src/modules/external/KitClients.hpp"

namespace ads_tests {
namespace {

using engine::GameObject;

engine::Text* Label(const std::string& name, GameObject* parent) {
  return GameObject::Create(name, parent)->AddComponent<engine::Text>();
}

// Panels start inactive, so a test that later finds one active knows that the controller opened
// it.
GameObject* Panel(const std::string& name, GameObject* parent) {
  GameObject* panel = GameObject::Create(name, parent);
  panel->SetActive(false);
  return panel;
}

void BuildMenu() { GameObject::Create(Modules::Module::ObjectName)->AddComponent<Modules::Module>(); }

void BuildGame() {
  GameObject* root = GameObject::Create("GameOver");
  root->SetTag(Constants::CTag::GameOver);
  GameObject* revive = Panel("RevivePanel", root);
  GameObject* stats = Panel("StatsPanel", root);
  GameObject* offer = Panel("ProposalPanel", root);
  GameObject* toast = Panel("Toast", root);
  GameObject* accept = GameObject::Create("AcceptButton", offer);
  // The callback captures the locals by reference, so it has to run before BuildGame returns.
  root->AddComponent<Game::GameOver>([&](Game::GameOver& g) {
    g.revivePanel = revive;
    g.reviveEvaluationText = Label("ReviveEvaluation", revive);
    g.reviveText = Label("ReviveText", revive);
    g.toast = toast;
    g.toastText = Label("ToastText", toast);
    g.statsPanel = stats;
    g.bestTitleText = Label("BestTitle", stats);
    g.bestText = Label("Best", stats);
    g.scoreTitleText = Label("ScoreTitle", stats);
    g.scoreText = Label("Score", stats);
    g.evaluationText = Label("Evaluation", stats);
    g.shareText = Label("Share", stats);
    g.proposalPanel = offer;
    g.acceptProposalButton = accept;
    g.proposalText = Label("ProposalText", offer);
    g.declineText = Label("DeclineText", offer);
    g.acceptText = Label("AcceptText", accept);
  });
}

}  // namespace

void AppTest::SetUp() {
  EngineTest::SetUp();
  engine::SceneManager::RegisterScene(Constants::CGame::SceneMenu, BuildMenu);
  engine::SceneManager::RegisterScene(Constants::CGame::SceneGame, BuildGame);
  overrides.UseAds(ads);
  overrides.UseRemoteConfig(remote);
  overrides.UseAnalytics(analytics);
}

void AppTest::InstallBridge() {
  // sdkInt is read here, so changing it later affects only the bridge that the next restart
  // installs.
  engine::java::DesktopBridge::Options options;
  options.registryObjectName = Modules::Module::ObjectName;
  options.sdkInt = sdkInt;
  bridge = std::make_shared<engine::java::DesktopBridge>(options);
  // Requests are appended in the order they open, which makes the back of the list the latest one.
  // The handler holds this fixture's pointer and must not run after the fixture is gone.
  bridge->SetChooserHandler([this](const engine::java::ChooserRequest& r) { choosers.push_back(r); });
  engine::java::JavaBridge::SetCurrent(bridge);
}

void AppTest::StartApp() {
  // The bridge goes first, because loading the scene runs BuildMenu, which creates the registry.
  InstallBridge();
  engine::SceneManager::LoadSceneNow(Constants::CGame::SceneMenu);
}

void AppTest::RestartApp() {
  backend->Restart(Constants::CGame::SceneMenu);
  // The teardown took the bridge with it.
  InstallBridge();
}

void AppTest::LoadGameScene() { engine::SceneManager::LoadSceneNow(Constants::CGame::SceneGame); }

// Calling back() on an empty vector is undefined, so the check comes first and no chooser simply
// gives false.
bool AppTest::PickLastChooser() { return !choosers.empty() && bridge->FireChooserCallback(choosers.back()); }

}  // namespace ads_tests
