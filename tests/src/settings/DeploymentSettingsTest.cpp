/*
 * Checks how deployment settings are read from a JSON file and what is left when the file, or a
 * part of it, is unusable. Tests write a document into a temporary folder, load it, then compare
 * the result with the expected settings and count the warnings caught by the log capture. The rule
 * throughout is that loading always yields usable settings: a missing file is silent, an unusable
 * one gives all defaults with one warning, and a bad field loses only its own value.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/core/Log.hpp"
#include "src/settings/DeploymentSettings.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using engine::LogLevel;
using Settings::DeploymentSettings;

class DeploymentSettingsTest : public ::testing::Test {
 protected:
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before anyone loads it. Opening it truncates the old content, so a loop can reuse the one path
  // for each case.
  std::string Write(const std::string& content) const {
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  int Warnings() const { return log.Count(LogLevel::Warning, "Settings"); }

  // Must stay above path, whose initialiser calls it; members are initialised in the order of
  // declaration.
  testing_support::TempDir dir;
  std::string path = dir.File("settings.json");
  engine::LogCapture log;
};

using Settings = DeploymentSettings;
// Default stream formatting drops trailing zeros, so 15.0f reads "15" and 2.5f reads "2.5", as the
// table below spells them.
std::string Text(float value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// Every field: its name, its value as text, the built-in default and what the good file below sets.
struct Field {
  const char* name;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  std::string (*read)(const Settings&);
  std::string builtIn;
  std::string inGoodFile;
};
// Drives both the defaults test and the good file test. In each row the two values differ, so a
// field that the loader skips can't pass by keeping its default. A new setting needs a row here
// and a member in the good file.
const Field kFields[] = {
    {"storeUrl", [](const Settings& s) { return s.storeUrl; },
     "https://play.google.com/store/apps/details?id=com.quorvel.zobrinrun", "https://store.example.invalid/zr"},
    {"adGameId", [](const Settings& s) { return s.adGameId; }, "3417055", "42"},
    {"adTestMode", [](const Settings& s) { return std::string(s.adTestMode ? "true" : "false"); }, "false", "true"},
    {"houseAds.fillRate", [](const Settings& s) { return Text(s.houseAds.fillRate); }, "1", "0.5"},
    {"houseAds.loadSeconds", [](const Settings& s) { return Text(s.houseAds.loadSeconds); }, "2", "0"},
    {"houseAds.videoSeconds", [](const Settings& s) { return Text(s.houseAds.videoSeconds); }, "15", "30"},
    {"houseAds.videoSkipAfterSeconds", [](const Settings& s) { return Text(s.houseAds.videoSkipAfterSeconds); }, "5",
     "2.5"},
    {"houseAds.rewardedSeconds", [](const Settings& s) { return Text(s.houseAds.rewardedSeconds); }, "15", "20"},
    {"reportDsn", [](const Settings& s) { return s.reportDsn; }, "", "https://k3y@reports.example.invalid/7"},
    {"reportItem", [](const Settings& s) { return s.reportItem; }, "feedback", "event"},
    {"remoteSettingsUrl", [](const Settings& s) { return s.remoteSettingsUrl; }, "",
     "https://config.example.invalid/rc.json"},
    {"analyticsHost", [](const Settings& s) { return s.analyticsHost; }, "", "HTTPS://analytics.example.invalid/ph/"},
    {"analyticsApiKey", [](const Settings& s) { return s.analyticsApiKey; }, "", "phc_0123456789abcdefABCDEF"},
    {"scoresUrl", [](const Settings& s) { return s.scoresUrl; }, "", "https://127.0.0.1:8090"},
    {"caFile", [](const Settings& s) { return s.caFile; }, "", "/etc/zobrin/ca.pem"},
};

TEST_F(DeploymentSettingsTest, BuiltInDefaults) {
  const DeploymentSettings s;
  for (const Field& field : kFields) EXPECT_EQ(field.read(s), field.builtIn) << field.name;
}

TEST_F(DeploymentSettingsTest, AnAbsentFileGivesTheDefaultsSilently) {
  EXPECT_EQ(DeploymentSettings::Load(dir.File("nothing-here.json")), DeploymentSettings{});
  EXPECT_EQ(Warnings(), 0);
}

// Ties the sample file to the code: changing a default means changing the sample as well.
TEST_F(DeploymentSettingsTest, TheSampleFileShowsExactlyTheDefaults) {
  EXPECT_EQ(DeploymentSettings::Load(ZOBRIN_SOURCE_DIR "/settings.example.json"), DeploymentSettings{});
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(DeploymentSettingsTest, AGoodFileSetsEveryFieldAndUnknownKeysAreIgnored) {
  // Unknown keys appear both at the top level and inside houseAds, and neither may cause a
  // warning. The values also touch some edges: zero is a valid loadSeconds, and an upper-case
  // scheme is accepted and kept as written.
  auto s = DeploymentSettings::Load(Write(R"({
    "storeUrl": "https://store.example.invalid/zr",
    "adGameId": "42",
    "adTestMode": true,
    "houseAds": {"fillRate": 0.5, "loadSeconds": 0, "videoSeconds": 30, "videoSkipAfterSeconds": 2.5,
                 "rewardedSeconds": 20, "future": 1},
    "reportDsn": "https://k3y@reports.example.invalid/7",
    "reportItem": "event",
    "remoteSettingsUrl": "https://config.example.invalid/rc.json",
    "analyticsHost": "HTTPS://analytics.example.invalid/ph/",
    "analyticsApiKey": "phc_0123456789abcdefABCDEF",
    "scoresUrl": "https://127.0.0.1:8090",
    "caFile": "/etc/zobrin/ca.pem",
    "somethingNew": {"nested": [1, 2]}
  })"));
  for (const Field& field : kFields) EXPECT_EQ(field.read(s), field.inGoodFile) << field.name;
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(DeploymentSettingsTest, AnUnusableFileGivesAllDefaultsWithOneWarning) {
  // The file's content, or none for a folder in its place.
  const std::optional<std::string> cases[] = {"",
                                              "{\"adGameId\": \"42\"",
                                              "[{\"adGameId\": \"42\"}]",
                                              "\"adGameId\"",
                                              "{\"adGameId\": \"42\"} trailing",
                                              std::string(1024 * 1024 + 1, ' '),
                                              std::nullopt};
  for (const std::optional<std::string>& content : cases) {
    // Cut to 30 characters so that the huge case doesn't flood the failure message.
    SCOPED_TRACE(content ? content->substr(0, 30) : "a folder, not a file");
    log.Clear();
    // Several of the documents contain adGameId "42", yet the default must come back: nothing is
    // salvaged from a file that is refused as a whole.
    EXPECT_EQ(DeploymentSettings::Load(content ? Write(*content) : dir.Path()), DeploymentSettings{});
    EXPECT_EQ(Warnings(), 1);
  }
}

TEST_F(DeploymentSettingsTest, ABadFieldKeepsItsDefaultWhileTheOthersApply) {
  struct Case {
    const char* field;  // as named in the warning
    const char* json;   // the members added to a document that also sets adTestMode
  };
  // Each entry breaks one field by type, by form or by range. For example, fillRate 1.5 is refused
  // although 1 and 0.5 are fine, "Feedback" fails where "feedback" is the default, and 1e300 fits
  // a double but not a float. The bad hosts come with the good key "k", which has to survive.
  const Case cases[] = {
      {"storeUrl", R"("storeUrl": 5)"},
      {"storeUrl", R"("storeUrl": "")"},
      {"adGameId", R"("adGameId": 3417055)"},
      {"reportDsn", R"("reportDsn": false)"},
      {"reportDsn", R"("reportDsn": ["https://k@h/1"])"},
      {"reportItem", R"("reportItem": "Feedback")"},
      {"reportItem", R"("reportItem": "user_report")"},
      {"reportItem", R"("reportItem": true)"},
      {"remoteSettingsUrl", R"("remoteSettingsUrl": "http://config.example.invalid")"},
      {"scoresUrl", R"("scoresUrl": "http://127.0.0.1:8090")"},
      {"scoresUrl", R"("scoresUrl": "https://scores.example.invalid/?x=1")"},
      {"analyticsHost", R"("analyticsHost": 7, "analyticsApiKey": "k")"},
      {"analyticsHost", R"("analyticsHost": "http://analytics.example.invalid", "analyticsApiKey": "k")"},
      {"analyticsHost", R"("analyticsHost": "https://analytics.example.invalid/?x=1", "analyticsApiKey": "k")"},
      {"analyticsHost", R"("analyticsHost": "https://analytics.example.invalid#top", "analyticsApiKey": "k")"},
      {"analyticsHost", R"("analyticsHost": "https://analytics .example.invalid", "analyticsApiKey": "k")"},
      {"analyticsHost", R"("analyticsHost": "https:///batch", "analyticsApiKey": "k")"},
      {"analyticsApiKey", R"("analyticsApiKey": "phc key")"},
      {"analyticsApiKey", R"("analyticsApiKey": "phc\nkey")"},
      {"analyticsApiKey", R"("analyticsApiKey": false)"},
      {"caFile", R"("caFile": null)"},
      {"houseAds", R"("houseAds": 3)"},
      {"houseAds.fillRate", R"("houseAds": {"fillRate": 1.5, "loadSeconds": 4})"},
      {"houseAds.fillRate", R"("houseAds": {"fillRate": "1", "loadSeconds": 4})"},
      {"houseAds.loadSeconds", R"("houseAds": {"loadSeconds": -1, "fillRate": 0.25})"},
      {"houseAds.videoSkipAfterSeconds", R"("houseAds": {"videoSkipAfterSeconds": true, "fillRate": 0.25})"},
      {"houseAds.rewardedSeconds", R"("houseAds": {"rewardedSeconds": 1e300, "fillRate": 0.25})"},
      // Past the double range: a parser rejects the whole document for it.
      {"houseAds.loadSeconds", R"("houseAds": {"loadSeconds": 1e309, "fillRate": 0.25})"},
      {"houseAds.videoSeconds", R"("houseAds": {"videoSeconds": -1.5E+400, "fillRate": 0.25})"},
      {"adGameId",
       R"("adGameId": 100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000)"},
      {"storeUrl", R"("storeUrl": [1e309, "\"1e309"])"},
  };
  // The document for the third case is {"adTestMode": true, "adGameId": 3417055}. As adTestMode is
  // false by default, reading true proves that the file was parsed and not dropped as a whole.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    log.Clear();
    auto s = DeploymentSettings::Load(Write(std::string("{\"adTestMode\": true, ") + c.json + "}"));
    EXPECT_TRUE(s.adTestMode);  // the good field applies

    DeploymentSettings expected;
    expected.adTestMode = true;
    // The good house-ad field next to the bad one applies too.
    std::string json = c.json;
    // The expected neighbours are found by searching the case's own text, so a new case must spell
    // them exactly like this, with the one space after the colon. An entry with "fillRate": 1.5
    // and "loadSeconds": 4 expects only loadSeconds to change.
    if (json.find("\"loadSeconds\": 4") != std::string::npos) expected.houseAds.loadSeconds = 4;
    if (json.find("\"fillRate\": 0.25") != std::string::npos) expected.houseAds.fillRate = 0.25f;
    if (json.find("\"analyticsApiKey\": \"k\"") != std::string::npos) expected.analyticsApiKey = "k";
    EXPECT_EQ(s, expected);
    EXPECT_EQ(Warnings(), 1);
    // Together with the total of one above, this shows that the single warning is the one naming
    // the bad field.
    EXPECT_EQ(log.Count(LogLevel::Warning, c.field), 1);
  }
}

TEST_F(DeploymentSettingsTest, AnalyticsNeedBothHostAndKeyAndTheOldAddressIsNamed) {
  struct Case {
    const char* json;
    const char* warning;  // the one warning expected
  };
  // In the third case the key is present but refused. That must give only the warning about its
  // value, not a second one about an empty key.
  const Case cases[] = {
      {R"({"analyticsHost": "https://analytics.example.invalid"})", "analyticsApiKey is empty"},
      {R"({"analyticsHost": "https://analytics.example.invalid", "analyticsApiKey": ""})", "analyticsApiKey is empty"},
      {R"({"analyticsHost": "https://analytics.example.invalid", "analyticsApiKey": "phc key"})",
       "wrong type or value for analyticsApiKey"},
      {R"({"analyticsUrl": "https://collect.example.invalid/e"})", "analyticsUrl is no longer read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    log.Clear();
    auto s = DeploymentSettings::Load(Write(c.json));
    // The host is dropped even where it was valid itself, since it is of no use without a key.
    EXPECT_EQ(s.analyticsHost, "");  // nothing is sent
    EXPECT_EQ(Warnings(), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, c.warning), 1);
  }
}

TEST_F(DeploymentSettingsTest, CurrentIsTheDefaultsUntilSet) {
  // Relies on no earlier test in the same process having left other settings in place.
  EXPECT_EQ(DeploymentSettings::Current(), DeploymentSettings{});
  DeploymentSettings custom;
  custom.adGameId = "99";
  // Zero differs from the default of 1, so the comparison below also covers the nested house-ad
  // values.
  custom.houseAds.fillRate = 0.0f;
  DeploymentSettings::SetCurrent(custom);
  EXPECT_EQ(DeploymentSettings::Current(), custom);
  // The current settings are shared by the whole process, so the defaults are put back for the
  // tests that follow.
  DeploymentSettings::SetCurrent(DeploymentSettings{});
  EXPECT_EQ(DeploymentSettings::Current(), DeploymentSettings{});
}

}  // namespace
