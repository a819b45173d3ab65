#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.hpp"
#include "engine/Engine.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "src/constants/CKey.hpp"
#include "src/constants/Strings.hpp"
#include "src/modules/IEvents.hpp"
#include "src/modules/ILanguage.hpp"
#include "src/modules/IReport.hpp"
#include "src/modules/Module.hpp"
#include "src/settings/DeploymentSettings.hpp"
#include "tests/support/EngineTest.hpp"
#include "tests/support/Overrides.hpp"

namespace menu_tests {
namespace {

using Constants::CKey;
using engine::PlayerPrefs;
using Modules::Module;

// One list for everything the service makes happen, so the order across the stand-ins shows.
struct Trace {
  std::vector<std::string> calls;
};

// The overrides with an empty body leave nothing in the trace, so a test here would not notice if
// the service sent one of those events.
class TracingEvents final : public Modules::IEvents {
 public:
  explicit TracingEvents(Trace& trace) : _t(trace) {}
  void GameShare() override {}
  void ScoreShare() override {}
  void ProposalShareGameShown() override {}
  void ProposalShareGameDeclined() override {}
  void ProposalShareGameAccepted() override {}
  void ProposalShareGameFulfilled() override {}
  void ProposalRateGameShown() override {}
  void ProposalRateGameDeclined() override {}
  void ProposalRateGameAccepted() override {}
  // The store's state at the moment of the event shows whether the service wrote before it.
  void InGameRated(int rate) override {
    // The stored value is read while the event is being handled. A first SaveRate(5) gives "event
    // rated 5 (stored 0)", which means the event went out before the new rating was written.
    _t.calls.push_back("event rated " + std::to_string(rate) + " (stored " +
                       std::to_string(PlayerPrefs::GetInt(CKey::Rate, 0)) + ")");
  }
  void AppStoreOpened(const std::string& store) override {
    // Captures two more moments in one line: "mark 1" says the opened mark was already stored, and
    // an empty url says the page had not been opened yet.
    _t.calls.push_back("event store " + store + " (mark " +
                       std::to_string(PlayerPrefs::GetInt(CKey::EverAppStoreOpened, 0)) + ", url '" +
                       engine::Application::GetPlatform().LastOpenedURL() + "')");
  }
  void ReportWriteIntended() override { _t.calls.push_back("event write"); }
  void ReportCanceled() override { _t.calls.push_back("event cancel"); }
  void ReportSubmitted() override { _t.calls.push_back("event submit"); }
  void ScoreReached(int) override {}
  void DailyStarted() override {}
  void DailyEnded(int, int) override {}

 private:
  Trace& _t;
};

class TracingReport final : public Modules::IReport {
 public:
  explicit TracingReport(Trace& trace) : _t(trace) {}
  // Both callbacks are kept here so that a test can answer the report later, at a time of its
  // choosing. They stay empty until SubmitUserReport has run.
  std::function<void(const std::string&)> progress;
  std::function<void(bool)> result;
  void CreateUserReport() override { _t.calls.push_back("report create"); }
  void SubmitUserReport(const std::string& subject, const std::string& category, const std::string& description,
                        const std::string& email, std::function<void(const std::string&)> state,
                        std::function<void(bool)> done) override {
    // The fields are joined with bars, so an empty email shows as a trailing bar at the end of the
    // entry.
    _t.calls.push_back("report submit " + subject + "|" + category + "|" + description + "|" + email);
    progress = std::move(state);
    result = std::move(done);
  }
  void CancelUserReport() override { _t.calls.push_back("report cancel"); }

 private:
  Trace& _t;
};

class SwitchingLanguage final : public Modules::ILanguage {
 public:
  Modules::Lang current = Modules::Lang::English;
  Modules::Lang GetCurrent() override { return current; }
  std::string GetCurrentName() override { return current == Modules::Lang::Russian ? "RU" : "EN"; }
  void SetNext() override {
    // Toggles between two languages. The string table has to be switched along with the field, or
    // the service and the texts could disagree about the language.
    current = current == Modules::Lang::Russian ? Modules::Lang::English : Modules::Lang::Russian;
    Constants::Strings::SetLanguage(current, "");
  }
};

class FeedbackTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Install();
  }
  // Feedback is not in this set, so the tests talk to the implementation that Module provides.
  // Services left out of the braces keep their default value.
  void Install() { Module::SetServicesForTests({.events = &events, .report = &report, .language = &language}); }
  // The app is closed and started again on the same data folder.
  void Restart() {
    engine::Engine::Shutdown();
    PlayerPrefs::Close();
    Install();
  }
  // Fetched at each use and not kept, so no test holds a reference from before a Restart.
  Modules::IFeedback& feedback() { return *Module::GetFeedback(); }

  testing_support::Overrides overrides;
  // Has to precede events and report, which keep a reference to it.
  Trace trace;
  TracingEvents events{trace};
  TracingReport report{trace};
  SwitchingLanguage language;
};

TEST_F(FeedbackTest, RatingIsReportedThenStoredAndSurvivesARestart) {
  EXPECT_EQ(feedback().GetRate(), 0);
  feedback().SaveRate(5);
  feedback().SaveRate(2);
  // The second entry sees 5 in the store, so the first rating was written after its own event. A
  // later rating replaces the earlier one even when it is lower.
  EXPECT_EQ(trace.calls, (std::vector<std::string>{"event rated 5 (stored 0)", "event rated 2 (stored 5)"}));
  Restart();
  EXPECT_EQ(feedback().GetRate(), 2);
}

TEST_F(FeedbackTest, GoodRatingsStartAboveThree) {
  // Only the first entry names std::pair; it fixes the element type for the braced entries after
  // it.
  for (auto [rate, good] : {std::pair{1, false}, {3, false}, {4, true}, {5, true}})
    EXPECT_EQ(feedback().GoodRated(rate), good) << rate;
}

TEST_F(FeedbackTest, StorePageIsMarkedBeforeItIsReportedAndOpened) {
  Settings::DeploymentSettings settings;
  settings.storeUrl = "https://store.example/zobrin";
  overrides.UseSettings(settings);
  EXPECT_FALSE(feedback().IsEverAppStoreOpened());
  feedback().OpenAppStore();
  EXPECT_EQ(trace.calls, (std::vector<std::string>{"event store Google Play (mark 1, url '')"}));
  EXPECT_EQ(engine::Application::GetPlatform().LastOpenedURL(), "https://store.example/zobrin");
  Restart();
  EXPECT_TRUE(feedback().IsEverAppStoreOpened());
}

TEST_F(FeedbackTest, OnlyTheValueOneCountsAsOpened) {
  for (auto [stored, opened] : {std::pair{0, false}, {2, false}, {-1, false}, {1, true}}) {
    // Written straight to the store, past the service, with no restart in between: the answer has
    // to follow the stored value at each call.
    PlayerPrefs::SetInt(CKey::EverAppStoreOpened, stored);
    EXPECT_EQ(feedback().IsEverAppStoreOpened(), opened) << stored;
  }
}

TEST_F(FeedbackTest, ReportStepsAreCountedAroundTheAdapterAndCallbacksPassThrough) {
  std::vector<std::string> seen;
  feedback().OnReportWriteIntend();
  feedback().OnReportCancel();
  feedback().OnReportWriteIntend();
  feedback().OnReportSubmit(
      "Тема", "Bug", "Что-то\nне так", "", [&](const std::string& text) { seen.push_back(text); },
      [&](bool sent) { seen.push_back(sent ? "sent" : "failed"); });
  // The order differs by step. Writing and submitting are counted before the adapter is called,
  // while a cancel reaches the adapter first and is counted afterwards.
  EXPECT_EQ(trace.calls, (std::vector<std::string>{"event write", "report create", "report cancel", "event cancel",
                                                   "event write", "report create", "event submit",
                                                   "report submit Тема|Bug|Что-то\nне так|"}));
  // Calling an empty std::function throws, so the test stops here if the service did not pass both
  // callbacks on.
  ASSERT_TRUE(report.progress && report.result);
  report.progress("50%");
  report.result(true);
  EXPECT_EQ(seen, (std::vector<std::string>{"50%", "sent"}));
}

TEST_F(FeedbackTest, WithoutAReportAdapterTheStepsAreStillCounted) {
  // Replaces the set installed by SetUp with one that has no report entry.
  Module::SetServicesForTests({.events = &events, .language = &language});
  bool answered = false;
  feedback().OnReportWriteIntend();
  feedback().OnReportSubmit("s", "c", "d", "e", [&](const std::string&) { answered = true; },
                            [&](bool) { answered = true; });
  feedback().OnReportCancel();
  EXPECT_EQ(trace.calls, (std::vector<std::string>{"event write", "event submit", "event cancel"}));
  // Without an adapter neither callback is run, so a caller that waits for an answer to its report
  // gets none.
  EXPECT_FALSE(answered);
}

TEST_F(FeedbackTest, CategoriesFollowTheLanguage) {
  EXPECT_EQ(feedback().GetReportCategories(), (std::vector<std::string>{"Suggestion", "Bug"}));
  language.SetNext();
  // The same call now gives the other language, so the list cannot be fixed once at start-up.
  EXPECT_EQ(feedback().GetReportCategories(), (std::vector<std::string>{"Предложение", "Проблема"}));
}

}  // namespace
}  // namespace menu_tests
