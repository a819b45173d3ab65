/*
 * Checks two things the scene loader keeps: a stored count of app launches and a flag telling
 * whether the menu was reached from the game. The tests start the app through the fixture, then
 * take the loader from the module registry, which the menu scene creates. A request to load a
 * scene takes effect only after a backend step, so the tests step before looking at the active
 * scene.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneManager.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "src/modules/Module.hpp"
#include "tests/src/modules/ServicesTest.hpp"

namespace services_tests {
namespace {

using engine::PlayerPrefs;
using engine::SceneManager;
using Modules::Module;

using SceneLoaderTest = ServicesTest;

TEST_F(SceneLoaderTest, EachRunOfTheAppCountsOneLaunchWhateverTheSceneSwitches) {
  StartApp();
  // Counted at start-up, before anyone asked for the scene loader.
  EXPECT_EQ(PlayerPrefs::GetInt("LAUNCHES"), 1);
  EXPECT_TRUE(log.Contains("Launches: 1"));
  EXPECT_EQ(Module::GetSceneLoader()->GetLaunchesCount(), 1);
  // Three round trips load the menu three more times, so a count taken per menu load would read 4
  // here instead of 1.
  for (int i = 0; i < 3; ++i) {
    Module::GetSceneLoader()->LoadGame();
    backend->Step();
    Module::GetSceneLoader()->LoadMenu();
    backend->Step();
  }
  EXPECT_EQ(Module::GetSceneLoader()->GetLaunchesCount(), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("LAUNCHES"), 1);

  // One start and two restarts on the same stored data make three runs, hence the 3 below.
  RestartApp();
  RestartApp();
  EXPECT_EQ(Module::GetSceneLoader()->GetLaunchesCount(), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("LAUNCHES"), 3);
  EXPECT_EQ(log.Count(engine::LogLevel::Debug, "Launches: "), 3);
  EXPECT_TRUE(log.Contains("Launches: 3"));
}

TEST_F(SceneLoaderTest, ComingFromGameFollowsTheRequestsAndStartsFalseInEveryRun) {
  StartApp();
  Modules::ISceneLoader* loader = Module::GetSceneLoader();
  EXPECT_FALSE(loader->IsComeFromGame());

  loader->LoadGame();
  EXPECT_FALSE(loader->IsComeFromGame());
  EXPECT_EQ(SceneManager::ActiveSceneName(), "MenuScene");  // the load happens at the end of the frame
  backend->Step();
  EXPECT_EQ(SceneManager::ActiveSceneName(), "GameScene");

  loader->LoadMenu();
  EXPECT_TRUE(loader->IsComeFromGame());  // as soon as requested
  backend->Step();
  EXPECT_EQ(SceneManager::ActiveSceneName(), "MenuScene");
  EXPECT_TRUE(loader->IsComeFromGame());

  loader->LoadGame();
  EXPECT_FALSE(loader->IsComeFromGame());
  backend->Step();
  loader->LoadMenu();
  backend->Step();
  EXPECT_TRUE(loader->IsComeFromGame());

  // The restart tears the registry down, so the old loader pointer must not be used after this and
  // the service is fetched again.
  RestartApp();
  EXPECT_FALSE(Module::GetSceneLoader()->IsComeFromGame());
}

}  // namespace
}  // namespace services_tests
