/*
 * Connects the game to the engine's script and state-dump facilities. Registration adds two dump
 * sections, one for the services and one for the play scene, and a script command that stores a
 * local remote setting. The sections are built from live objects when called, and what does not
 * exist at that moment is dumped as null or left out. The command's values reach the game's reads,
 * and the analytics section has content, once the two wrappers are installed for the run.
 */
#include "src/tools/ScriptHooks.hpp"

#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/script/ScriptCommands.hpp"
#include "engine/script/StateDump.hpp"
#include "src/constants/CGame.hpp"
#include "src/constants/CKey.hpp"
#include "src/game/Game.hpp"
#include "src/game/GameOver.hpp"
#include "src/game/Mainstay.hpp"
#include "src/game/Segment.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/internal/AdLoader.hpp"
#include "src/modules/internal/IAdProvider.hpp"
#include "src/modules/internal/Proposal.hpp"
#include "src/tools/AnalyticsRunLog.hpp"
#include "src/tools/LocalRemoteSettings.hpp"

namespace Tools {
namespace {

using Json = nlohmann::ordered_json;
using Modules::Module;

// Dumped numbers are rounded so that two dumps of one state are the same text.
double Round(double v) {
  // Four decimals are kept: 0.123456 becomes 0.1235.
  double r = std::round(v * 1e4) / 1e4;
  // A small negative such as -0.00001 rounds to negative zero, which would print as "-0.0"; this
  // turns it into plain zero.
  return r == 0 ? 0.0 : r;
}

// Describes a service through its own function, or gives null when the pointer is null, so the key
// stays in the dump either way and the describing functions can take a reference.
template <class T>
Json OrNull(T* service, Json (*describe)(T&)) {
  return service ? describe(*service) : Json(nullptr);
}

Json Statistics(Modules::IStatistics& s) {
  return {{"score", s.GetCurrentScore()},
          {"best", s.GetBestScore()},
          {"storedBest", engine::PlayerPrefs::GetInt(Constants::CKey::BestScore, 0)},
          {"lifetime", s.GetTotalScore()},
          {"gameOvers", s.GetGameOvers()},
          {"level", s.GetLevel()},
          {"newBest", s.IsNewBestScore()}};
}

Json SceneLoader(Modules::ISceneLoader& s) {
  return {{"launches", s.GetLaunchesCount()}, {"comeFromGame", s.IsComeFromGame()}};
}

Json Sounds(Modules::ISounds& s) { return {{"sounds", s.IsSoundsTurnedOn()}, {"music", s.IsMusicTurnedOn()}}; }

Json Ads(Modules::IAdLoader& a) {
  Json j{{"videoShown", a.IsVideoAdShown()}};
  // The ready flags come from the concrete loader's provider, which the interface does not offer.
  // With another implementation the dump holds just `videoShown`.
  if (auto* loader = dynamic_cast<Modules::Internal::AdLoader*>(&a)) {
    j["neverShowAds"] = loader->IsNeverShowAds();
    Modules::Internal::IAdProvider& provider = loader->Provider();
    j["video"] = {{"ready", provider.IsVideoAdReady()}};
    j["rewarded"] = {{"ready", provider.IsRewardedAdReady()}};
  }
  return j;
}

Json Proposals(Modules::IProposal& p) {
  auto* proposal = dynamic_cast<Modules::Internal::Proposal*>(&p);
  // The details exist on the concrete class alone, so another implementation is dumped as null,
  // the same as an absent service.
  if (!proposal) return nullptr;
  const std::string& shown = proposal->ProposalToShow();
  // An empty name means that no proposal is to be shown, and is written as null rather than as an
  // empty string.
  return {{"shown", shown.empty() ? Json(nullptr) : Json(shown)},
          {"accepted", proposal->IsProposalAccepted()},
          {"neverShowShareGame", proposal->IsNeverShowShareGameProposal()},
          {"neverShowRateGame", proposal->IsNeverShowRateGameProposal()}};
}

Json RemoteSettings(Modules::IRemoteSettings& r) {
  return {{"adShowGameOvers", r.GetAdShowGameOvers()},
          {"launchesToShowRateGame", r.GetLaunchesToShowRateGame()},
          {"scoreToShowRateGame", r.GetScoreToShowRateGame()},
          {"shareGameProposal", r.ShouldShowShareGameProposal()}};
}

// Null where no run log is kept (a run with neither a script nor a dump, the web page).
Json Analytics() {
  if (!AnalyticsRunLog::IsInstalled()) return nullptr;
  // Filled by the call in the loop header below. It can exceed the length of `sent`, since the log
  // keeps a limited number of events.
  long long count = 0;
  Json sent = Json::array();
  for (const auto& event : AnalyticsRunLog::SentThisRun(&count)) {
    Json parameters = Json::object();
    // A parameter is a variant; visiting it stores the value in its own type, so a number stays a
    // number in the JSON. The structured binding is captured by an explicit initializer because a
    // lambda could not capture one directly before C++20.
    for (const auto& [name, value] : event.parameters)
      std::visit([&, &name = name](const auto& v) { parameters[name] = v; }, value);
    sent.push_back({{"name", event.name}, {"parameters", std::move(parameters)}});
  }
  return {{"sentCount", count}, {"sent", std::move(sent)}};
}

Json ServicesSection() {
  const Modules::Services& s = Module::Existing();
  Json j;
  j["statistics"] = OrNull(s.statistics, &Statistics);
  j["sceneLoader"] = OrNull(s.sceneLoader, &SceneLoader);
  j["language"] = s.language ? Json(s.language->GetCurrentName()) : Json(nullptr);
  j["sounds"] = OrNull(s.sounds, &Sounds);
  j["ads"] = OrNull(s.adLoader, &Ads);
  j["proposals"] = OrNull(s.proposal, &Proposals);
  j["remoteSettings"] = OrNull(s.remoteSettings, &RemoteSettings);
  j["analytics"] = Analytics();
  return j;
}

// The play scene's rules; null outside it, and also in the frame its load ends, before the
// controller's Start has grown the stem and set the clock (a driver that waited for the scene
// would otherwise read no rows and no time).
Json GameSection() {
  Game::Game* game = Game::Game::Find();
  Game::Mainstay* mainstay = Game::Mainstay::Find();
  // The qualified call asks whether the component's Start has run. The game has its own IsStarted,
  // used for "started" below, which would answer a different question.
  if (!game || !mainstay || !game->engine::Component::IsStarted()) return nullptr;
  Json j;
  j["started"] = game->IsStarted();
  j["over"] = game->IsGameOver();
  j["paused"] = game->IsPaused();
  // Derived from the three flags above, so a driver can wait on one value.
  j["clockRunning"] = game->IsStarted() && !game->IsGameOver() && !game->IsPaused();
  j["reachTime"] = Round(game->ReachTime());
  // Without a statistics service the key is left out, not set to null; the same goes for "revive"
  // without a game-over object.
  if (Modules::IStatistics* statistics = Module::Existing().statistics) j["level"] = statistics->GetLevel();
  if (Game::GameOver* over = Game::GameOver::Find()) {
    j["revive"] = {{"offered", over->revivePanel && over->revivePanel->ActiveInHierarchy()},
                   {"revived", over->IsRevived()},
                   {"usedThisGame", over->WasRevivedPreviously()}};
  }
  Json rows = Json::array();
  for (engine::GameObject* segment : mainstay->Segments()) {
    auto* s = segment->GetComponent<Game::Segment>();
    // A segment without the component still takes a place as null, so that indexes into `rows`
    // stay equal to those of Segments.
    rows.push_back(s ? Json(s->obstaclePosition) : Json(nullptr));
  }
  // An index into `rows`: the character stands at that entry, and the next entry is the row that
  // comes down with a move.
  j["characterRow"] = Constants::CGame::UpperSegmentsCount;
  j["rows"] = std::move(rows);
  return j;
}

// A remote setting's value as written: a whole number, a number, true or false, a quoted
// string, or any other text as it stands.
LocalRemoteSettings::Value RemoteValue(const std::string& text) {
  // Parsing without exceptions: text that is not JSON gives a discarded value, which fails the
  // type tests below and is returned as it stands.
  Json v = Json::parse(text, nullptr, false);
  if (v.is_boolean()) return v.get<bool>();
  // The type chosen here decides which reads see the value: 5 becomes an int, 5.0 a float, and "5"
  // in quotes a string. A whole number beyond the int range, such as 3000000000, goes on to the
  // float case.
  if (v.is_number_integer() && v.get<long long>() >= INT_MIN && v.get<long long>() <= INT_MAX)
    return static_cast<int>(v.get<long long>());
  if (v.is_number() && std::isfinite(v.get<double>())) return v.get<float>();
  if (v.is_string()) return v.get<std::string>();
  // Reached by plain words, and also by null, arrays and objects, which keep their written text.
  return text;
}

}  // namespace

void ScriptHooks::Register() {
  engine::StateDump::AddSection("services", &ServicesSection);
  engine::StateDump::AddSection("game", &GameSection);

  engine::ScriptCommandSpec remote;
  remote.usage = "remote-setting KEY VALUE";
  // One word for the key, then the rest of the line unsplit, so a value may contain spaces. They
  // arrive as args[0] and args[1].
  remote.words = 1;
  remote.rest = engine::ScriptCommandSpec::Rest::Raw;
  // Refuses a command whose value is empty, so `run` has some text to interpret.
  remote.check = [](std::vector<std::string>& a, std::string&) { return !a[1].empty(); };
  remote.run = [](engine::ScriptRunner&, const engine::ScriptCommand& cmd, std::string&) {
    LocalRemoteSettings::Set(cmd.args[0], RemoteValue(cmd.args[1]));
    return true;
  };
  remote.setup = true;
  engine::ScriptCommands::Add("remote-setting", std::move(remote));
}

// Kept apart from Register so that a run can have the commands and sections without either client
// being wrapped; the analytics section is then null.
void ScriptHooks::InstallForScriptedRun() {
  LocalRemoteSettings::Install();
  AnalyticsRunLog::Install();
}

}  // namespace Tools
