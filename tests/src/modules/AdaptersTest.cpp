/*
 * Checks the adapters that stand between the game's service interfaces and the remote settings and
 * analytics clients. Most tests put a recording fake behind the adapter and compare the exact
 * keys, types, defaults, event names and parameters that reach it. Others place the local settings
 * or the run log in front of that fake and check what is answered there and what is passed on. The
 * tests with the real clients work through files in the test's data folder, so the moment the
 * engine restarts or shuts down decides what is read or written.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/external/KitClients.hpp"
#include "src/tools/AnalyticsRunLog.hpp"
#include "src/tools/LocalRemoteSettings.hpp"
#include "tests/src/modules/ServicesTest.hpp"

namespace services_tests {
namespace {

using Modules::Module;
using Read = testing_support::FakeRemoteConfig::Read;

// --- Remote settings ------------------------------------------------------------------------

using RemoteSettingsTest = ServicesTest;

TEST_F(RemoteSettingsTest, WithNothingConfiguredEveryValueIsItsDefaultReadByItsKeyAndType) {
  Modules::IRemoteSettings* settings = Module::GetRemoteSettings();
  EXPECT_EQ(settings->GetAdShowGameOvers(), 6);
  EXPECT_EQ(settings->GetLaunchesToShowRateGame(), 3);
  EXPECT_EQ(settings->GetScoreToShowRateGame(), 450);
  EXPECT_FALSE(settings->ShouldShowShareGameProposal());
  // Each read is recorded as key, type name and default, in the order of the four calls above. The
  // default travels with the read, so the client hands it back when it has no value.
  EXPECT_EQ(remoteConfig->reads, (std::vector<Read>{{"ad_show_game_overs", "int", 6},
                                                   {"launches_rate_game", "int", 3},
                                                   {"score_rate_game", "int", 450},
                                                   {"share_game_remove_ads", "bool", false}}));
}

TEST_F(RemoteSettingsTest, EveryReadAsksTheClientAgain) {
  Modules::IRemoteSettings* settings = Module::GetRemoteSettings();
  remoteConfig->values = {{"ad_show_game_overs", 2}, {"launches_rate_game", 10}, {"score_rate_game", 0},
                          {"share_game_remove_ads", true}};
  EXPECT_EQ(settings->GetAdShowGameOvers(), 2);
  EXPECT_EQ(settings->GetLaunchesToShowRateGame(), 10);
  EXPECT_EQ(settings->GetScoreToShowRateGame(), 0);
  EXPECT_TRUE(settings->ShouldShowShareGameProposal());
  // Values change under a settings object that has already answered. A cached result would still
  // give 2 here instead of 9.
  remoteConfig->values["ad_show_game_overs"] = 9;
  remoteConfig->values["share_game_remove_ads"] = false;
  EXPECT_EQ(settings->GetAdShowGameOvers(), 9);
  EXPECT_FALSE(settings->ShouldShowShareGameProposal());
}

TEST_F(RemoteSettingsTest, ALocalSettingAnswersBeforeTheClientAndAReadOfAnotherTypeGetsTheDefault) {
  using Modules::External::KitClients;
  using Tools::LocalRemoteSettings;
  // Puts the local settings in front of the fake client, which still holds values of its own for
  // some of the same keys.
  LocalRemoteSettings::Install();
  Modules::IRemoteSettings* settings = Module::GetRemoteSettings();
  remoteConfig->values = {{"ad_show_game_overs", 2}, {"score_rate_game", 7}, {"share_game_remove_ads", false}};
  LocalRemoteSettings::Set("ad_show_game_overs", 1);
  LocalRemoteSettings::Set("share_game_remove_ads", true);
  LocalRemoteSettings::Set("launches_rate_game", std::string("ten"));  // not a whole number
  LocalRemoteSettings::Set("ratio", 3);
  EXPECT_EQ(settings->GetAdShowGameOvers(), 1);
  EXPECT_TRUE(settings->ShouldShowShareGameProposal());
  // The key exists locally but holds text, so the read gets the default 3. It does not fall
  // through to the client either: launches_rate_game is missing from the recorded reads below.
  EXPECT_EQ(settings->GetLaunchesToShowRateGame(), 3);
  EXPECT_EQ(settings->GetScoreToShowRateGame(), 7);  // not given locally: the client's
  // A whole number also answers a float read, 3 becoming 3.0, but it is not turned into text for a
  // string read.
  EXPECT_EQ(KitClients::RemoteConfig().GetFloat("ratio", 0.5f), 3.0f);
  EXPECT_EQ(KitClients::RemoteConfig().GetString("ratio", "none"), "none");
  // Only what the client was asked for reaches it.
  EXPECT_EQ(remoteConfig->reads, (std::vector<Read>{{"score_rate_game", "int", 450}}));

  // Local settings go with the app.
  engine::Engine::Shutdown();
  // The local value 1 is gone after the shutdown, and the result is the client's 2, not the
  // default 6 passed here.
  EXPECT_EQ(KitClients::RemoteConfig().GetInt("ad_show_game_overs", 6), 2);  // the client's again
}

// The real client on the app's data folder, with no endpoint.
class RealRemoteSettingsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    overrides.UseRemoteConfig(nullptr);  // the real client
  }
  int Warnings() const { return log.Count(engine::LogLevel::Warning, "Remote config"); }
};

TEST_F(RealRemoteSettingsTest, DefaultFileOfTheDataFolderAppliesAndABadOneGivesTheDefaults) {
  struct Case {
    const char* name;
    // Without a value no file is written, so the client starts with none in the data folder.
    std::optional<std::string> file;
    int adShowGameOvers, launches, score;
    bool share;
    // A file that cannot be parsed costs one warning as a whole. Otherwise the count goes by
    // value: "4" as text, 1 for a bool and 2.5 for a whole number make three, while the absent
    // launches_rate_game quietly gives its default 3.
    int warnings;
  };
  const Case cases[] = {
      {"no file", std::nullopt, 6, 3, 450, false, 0},
      {"good file",
       R"({"ad_show_game_overs": 4, "launches_rate_game": 5, "score_rate_game": 100, "share_game_remove_ads": true})",
       4, 5, 100, true, 0},
      {"malformed file", R"({"ad_show_game_overs": 4,)", 6, 3, 450, false, 1},
      {"wrong types", R"({"ad_show_game_overs": "4", "share_game_remove_ads": 1, "score_rate_game": 2.5})", 6, 3,
       450, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears away the file of the previous case, which would otherwise still be there for a case
    // that brings none.
    std::remove(dir.File("remote_config_default.json").c_str());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the restart reads it.
    if (c.file) std::ofstream(dir.File("remote_config_default.json")) << *c.file;
    // Cleared before the restart and not after it, because warnings raised while the new client
    // reads its files have to be counted.
    log.Clear();
    backend->Restart("MenuScene");  // the client reads its files when it is made
    Modules::IRemoteSettings* settings = Module::GetRemoteSettings();
    EXPECT_EQ(settings->GetAdShowGameOvers(), c.adShowGameOvers);
    EXPECT_EQ(settings->GetLaunchesToShowRateGame(), c.launches);
    EXPECT_EQ(settings->GetScoreToShowRateGame(), c.score);
    EXPECT_EQ(settings->ShouldShowShareGameProposal(), c.share);
    settings->GetAdShowGameOvers();  // a wrongly typed value is reported once, not at every read
    EXPECT_EQ(Warnings(), c.warnings);
  }
}

// --- Events ---------------------------------------------------------------------------------

struct EventCase {
  // Only a label for the failure message; the call itself is made by send.
  const char* operation;
  std::function<void(Modules::IEvents&)> send;
  testing_support::RecordingAnalytics::Event expected;
};

TEST_F(ServicesTest, EveryEventGoesOutWithItsNameAndTypedParameter) {
  using E = Modules::IEvents;
  const std::vector<EventCase> cases = {
      {"GameShare", [](E& e) { e.GameShare(); }, {"share_game", {}}},
      {"ScoreShare", [](E& e) { e.ScoreShare(); }, {"share_score", {}}},
      {"ProposalShareGameShown", [](E& e) { e.ProposalShareGameShown(); }, {"proposal_share_game_show", {}}},
      {"ProposalShareGameDeclined", [](E& e) { e.ProposalShareGameDeclined(); }, {"proposal_share_game_decline", {}}},
      {"ProposalShareGameAccepted", [](E& e) { e.ProposalShareGameAccepted(); }, {"proposal_share_game_accept", {}}},
      {"ProposalShareGameFulfilled", [](E& e) { e.ProposalShareGameFulfilled(); }, {"proposal_share_game_fulfill", {}}},
      {"ProposalRateGameShown", [](E& e) { e.ProposalRateGameShown(); }, {"proposal_rate_game_show", {}}},
      {"ProposalRateGameDeclined", [](E& e) { e.ProposalRateGameDeclined(); }, {"proposal_rate_game_decline", {}}},
      {"ProposalRateGameAccepted", [](E& e) { e.ProposalRateGameAccepted(); }, {"proposal_rate_game_accept", {}}},
      {"InGameRated", [](E& e) { e.InGameRated(4); }, {"in_game_rate", {{"in_game_rate", 4}}}},
      {"AppStoreOpened", [](E& e) { e.AppStoreOpened("Google Play"); },
       {"app_store_open", {{"app_store_name", std::string("Google Play")}}}},
      {"ReportWriteIntended", [](E& e) { e.ReportWriteIntended(); }, {"report_write_intend", {}}},
      {"ReportCanceled", [](E& e) { e.ReportCanceled(); }, {"report_cancel", {}}},
      {"ReportSubmitted", [](E& e) { e.ReportSubmitted(); }, {"report_submit", {}}},
      {"ScoreReached", [](E& e) { e.ScoreReached(0); }, {"score_reached", {{"score", 0}}}},
      {"DailyStarted", [](E& e) { e.DailyStarted(); }, {"daily_start", {}}},
      {"DailyEnded", [](E& e) { e.DailyEnded(57, 3); }, {"daily_end", {{"score", 57}, {"streak", 3}}}},
  };
  Modules::IEvents* events = Module::GetEvents();
  ASSERT_NE(events, nullptr);
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.operation);
    // The fake keeps adding to one list, so it is emptied to let each case see its own event
    // alone.
    analytics->events.clear();
    c.send(*events);
    // Fatal on purpose: the next lines index the first element. It also catches an operation that
    // sends two events.
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].name, c.expected.name);
    EXPECT_EQ(analytics->events[0].parameters, c.expected.parameters);  // the variant compares the type too
  }
}

TEST_F(ServicesTest, EventsFromAnyThreadAreLoggedForTheRunUpToTheLastThousand) {
  using Modules::External::KitClients;
  using Tools::AnalyticsRunLog;
  // From here on events are noted in the run log on their way to the client.
  AnalyticsRunLog::Install();
  Module::GetEvents()->ScoreReached(3);
  // The thread is joined at once, which fixes the order of the two events and makes the reads
  // below free of a race.
  std::thread([] { KitClients::Analytics().CustomEvent("user_report_sent", {{"sent", 1}}); }).join();
  // Receives the total sent in this run, which can be larger than the returned list once old
  // events have been dropped.
  long long count = 0;
  std::vector<AnalyticsRunLog::SentEvent> sent = AnalyticsRunLog::SentThisRun(&count);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(sent[0].name, "score_reached");
  EXPECT_EQ(sent[0].parameters, (std::map<std::string, kits::analytics::EventParameter>{{"score", 3}}));
  EXPECT_EQ(sent[1].name, "user_report_sent");
  EXPECT_EQ(analytics->events.size(), 2u);  // and on to the client

  // The total becomes 2 + 1200 = 1202, of which the newest 1000 are kept. The 202 dropped are the
  // two events above and scores 0 to 199, so the list runs from 200 to 1199.
  for (int i = 0; i < 1200; ++i) Module::GetEvents()->ScoreReached(i);
  sent = AnalyticsRunLog::SentThisRun(&count);
  EXPECT_EQ(count, 1202);
  ASSERT_EQ(sent.size(), AnalyticsRunLog::Kept);
  EXPECT_EQ(sent.front().parameters.at("score"), kits::analytics::EventParameter(200));
  EXPECT_EQ(sent.back().parameters.at("score"), kits::analytics::EventParameter(1199));
}

TEST_F(ServicesTest, WithTheRealClientEventsWaitInTheOutboxOfTheDataFolder) {
  overrides.UseAnalytics(nullptr);  // the real client
  Module::GetEvents()->ScoreReached(0);
  Module::GetEvents()->AppStoreOpened("Google Play");
  engine::Engine::Shutdown();  // the client writes what it holds and stops

  std::ifstream outbox(dir.File("analytics_outbox.jsonl"));
  ASSERT_TRUE(outbox.good());
  std::vector<nlohmann::json> lines;
  // The outbox holds one JSON object per line. A line cut short would make parse throw and fail
  // the test.
  for (std::string line; std::getline(outbox, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].at("name"), "score_reached");
  EXPECT_EQ(lines[0].at("params"), nlohmann::json::parse(R"({"score": 0})"));
  // Checked separately because the JSON library compares 0 and 0.0 as equal, so the comparison
  // above would also accept a float.
  EXPECT_TRUE(lines[0].at("params").at("score").is_number_integer());
  EXPECT_EQ(lines[1].at("name"), "app_store_open");
  EXPECT_EQ(lines[1].at("params"), nlohmann::json::parse(R"({"app_store_name": "Google Play"})"));
}

}  // namespace
}  // namespace services_tests
