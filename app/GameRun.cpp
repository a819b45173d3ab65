/*
 * Supplies the game's side of a run as the hooks that AppRun calls. Script commands are registered
 * first, then PrepareRun puts the settings and the Java bridge in place, and only then are the
 * scenes registered and the first one loaded. PrepareRun also switches on the bot or the replay,
 * and the later hooks ask those two whether the run is over, how long to pause and what status to
 * end with.
 */
#include "app/GameRun.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/AndroidBridges.hpp"
#include "app/AppOptions.hpp"
#include "app/ShareChooserOverlay.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/java/DesktopBridge.hpp"
#include "engine/java/JavaBridge.hpp"
#include "src/tools/AutoPlayer.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/internal/Sharer.hpp"
#include "src/scenes/Scenes.hpp"
#include "src/settings/DeploymentSettings.hpp"
#include "src/modules/internal/Daily.hpp"
#include "src/tools/ReplayRun.hpp"
#include "src/tools/ScriptHooks.hpp"

namespace app {
namespace {

void PrepareRun(const app::AppOptions& options) {
  if (options.seed >= 0) engine::Random::Seed(static_cast<std::uint64_t>(options.seed));

  std::string path = options.settings.empty() ? Settings::DeploymentSettings::DefaultPath() : options.settings;
#ifdef __ANDROID__
  // No command line there: a deployment's settings ship in the APK's assets.
  if (options.settings.empty() && !std::filesystem::exists(path)) path = Settings::DeploymentSettings::FileName;
#endif
  // Only a file named by --settings earns a warning; a missing default file passes without one.
  if (!options.settings.empty() && !std::filesystem::exists(path))
    engine::Log::Warning("Settings file " + path + " not found: using the built-in settings");
  Settings::DeploymentSettings::SetCurrent(Settings::DeploymentSettings::Load(path));
  Modules::Internal::Sharer::RemoveOldScreenshot();

#ifdef __ANDROID__
  InstallAndroidBridges();
#else
  engine::java::DesktopBridge::Options bridgeOptions;
  bridgeOptions.registryObjectName = Modules::Module::ObjectName;
  bridgeOptions.sdkInt = options.androidSdk;
  auto bridge = std::make_shared<engine::java::DesktopBridge>(bridgeOptions);
  ShareChooserOverlay::Install(*bridge);
  engine::java::JavaBridge::SetCurrent(bridge);
#endif

  if (!options.date.empty() && !Modules::Internal::Daily::SetDateOverride(options.date))
    engine::Log::Error("--date " + options.date + " is not a day of the calendar: the clock's date is used");
  // ParseAppOptions lets through at most one of --verify-replay, --replay and --autoplay, so the
  // three branches below do not compete.
  if (!options.verifyReplay.empty()) Tools::ReplayRun::Enable(options.verifyReplay, true);
  if (!options.replay.empty()) Tools::ReplayRun::Enable(options.replay, false);

  if (options.autoplay) {
    Tools::AutoPlayer::Options bot;
    bot.games = static_cast<int>(options.games);
    Tools::AutoPlayer::Enable(bot);
  }
}

bool IsRunDone() {
  // With neither a replay nor the bot this stays false, and the run ends by quitting or by
  // --frames.
  if (Tools::ReplayRun::IsEnabled()) return Tools::ReplayRun::IsDone();
  return Tools::AutoPlayer::IsEnabled() && Tools::AutoPlayer::IsDone();
}

int FinishRun() {
  if (Tools::AutoPlayer::IsEnabled()) std::printf("%s\n", Tools::AutoPlayer::SummaryLine().c_str());
  if (Tools::ReplayRun::IsEnabled()) return Tools::ReplayRun::Finish();
  return 0;
}

}  // namespace

// AppRun calls these hooks without testing them, so each has to be set here.
RunHooks GameRunHooks() {
  RunHooks hooks;
  hooks.registerScenes = &Scenes::RegisterGameScenes;
  hooks.firstScene = Scenes::FirstSceneName();
  hooks.registerScriptCommands = [](const AppOptions& options) {
    Tools::ScriptHooks::Register();
    if (!options.script.empty() || !options.dump.empty()) Tools::ScriptHooks::InstallForScriptedRun();
  };
  hooks.prepareRun = &PrepareRun;
  hooks.isRunDone = &IsRunDone;
  hooks.takeWallTimeOwed = [] {
    if (!Tools::AutoPlayer::IsEnabled()) return 0.0;
    const auto end = Tools::AutoPlayer::TakeLookEnd();
    if (end == std::chrono::steady_clock::time_point{}) return 0.0;
    // The end is a point in time, so what has already passed is not waited for again: an end at
    // 10.30 s seen at 10.05 s owes 0.25 s, and one in the past owes 0.
    return std::max(0.0, std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count());
  };
  hooks.finishRun = &FinishRun;
  return hooks;
}

}  // namespace app
