#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/kits/TestCertificates.hpp"
#include "tests/kits/TestHttpsServer.hpp"
#include "tests/kits/EnvelopeReader.hpp"
#include "tests/support/Process.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using nlohmann::json;

// A report typed in the game's own form, in Russian, sent by the game binary to a collector
// on 127.0.0.1 as user feedback; the result view shows the progress, then the success text and
// its close button. The player's folders (the data folder inside the home folder, as on a
// desktop) are named in no part of it.
TEST(MenuReportFlowTest, ACyrillicReportReachesTheCollectorAsFeedback) {
  testing_support::TempDir dir;
  const std::string home = dir.File("home");
  kits_tests::TestCertificates certificates{dir.Path(), "collector"};
  kits_tests::TestHttpsServer server{certificates};
  std::mutex mutex;
  std::vector<std::string> envelopes;
  server.Server().Post("/api/7/envelope/", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    envelopes.push_back(req.body);
    res.status = 200;
  });
  server.Server().Post("/api/userreporting/projects/7/ping",
                       [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
  server.Start();
  json settings = {{"reportDsn", "https://k3y@127.0.0.1:" + std::to_string(server.Port()) + "/7"},
                   {"caFile", certificates.CaFile()}};
  std::filesystem::create_directories(home);
  sdl_tests::WriteFile(home + "/settings.json", settings.dump());
  // The upload runs on real time while the frames run on a fixed one (and a still screen's
  // frames take next to no time): the script waits until the answer is in, for up to many
  // frames (a late answer still lands in the result view).
  std::string script = R"menu(frames 2
press SettingsButton
press LanguageButton
press ReportButton
type SubjectField Рекорд не сохраняется
select CategoryDropdown 1
press DescriptionField
type DescriptionField "После перезапуска рекорд пропал.\nЁжик в тумане"
type EmailField игрок@пример.рф
press SubmitReportButton
expect objects.ReportResultPanel.active true
expect objects.CloseResultButton.active false
)menu";
  script += R"menu(wait-until objects.CloseResultButton.active == true 200000
expect objects.CloseResultButton.active true
expect objects.ResultText.text "Отзыв отправлен. Мы рассмотрим его в ближайшее время. Спасибо)"
press CloseResultButton
expect objects.FeedbackPanel.active false
)menu";
  sdl_tests::WriteFile(dir.File("report.txt"), script);
  sdl_tests::ProcessResult r = sdl_tests::RunProcess(
      {"/usr/bin/env", "HOME=" + home, ZOBRIN_GAME_BIN, "--headless", "--size", "270x480", "--fixed-dt", "0.0166667",
       "--data-dir", home + "/.local/share/zobrin-run", "--settings", home + "/settings.json", "--script", "report.txt"},
      dir.Path(), {}, 240);
  ASSERT_EQ(r.status, 0) << r.err;
  std::lock_guard lock(mutex);
  ASSERT_EQ(envelopes.size(), 1u);
  for (auto parser : {report_tests::EnvelopeParser::Python, report_tests::EnvelopeParser::JavaScript}) {
    SCOPED_TRACE(report_tests::Name(parser));
    json envelope = report_tests::ReadEnvelope(dir.Path(), envelopes[0], parser);
    EXPECT_EQ(envelope["items"][0]["headers"]["type"], "feedback");
    const json& event = envelope["items"][0]["json"];
    EXPECT_EQ(event["contexts"]["feedback"]["message"],
              "Рекорд не сохраняется\n\nПосле перезапуска рекорд пропал.\nЁжик в тумане");
    EXPECT_EQ(event["contexts"]["feedback"]["contact_email"], "игрок@пример.рф");
    EXPECT_EQ(event["tags"]["Category"], "Проблема");
  }
  EXPECT_EQ(envelopes[0].find(dir.Path()), std::string::npos);
  EXPECT_NE(envelopes[0].find("Store opened: <data>/prefs.db"), std::string::npos);
}

}  // namespace
