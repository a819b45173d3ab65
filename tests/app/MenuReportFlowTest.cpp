#include <gtest/gtest.h>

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
// on 127.0.0.1; the result view shows the progress, then the success text and its close button.
TEST(MenuReportFlowTest, ACyrillicReportReachesTheCollector) {
  testing_support::TempDir dir;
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
  sdl_tests::WriteFile(dir.File("settings.json"), settings.dump());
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
      {ZOBRIN_GAME_BIN, "--headless", "--size", "270x480", "--fixed-dt", "0.0166667", "--data-dir", dir.File("data"),
       "--settings", dir.File("settings.json"), "--script", "report.txt"},
      dir.Path(), {}, 240);
  ASSERT_EQ(r.status, 0) << r.err;
  std::lock_guard lock(mutex);
  ASSERT_EQ(envelopes.size(), 1u);
  json event = report_tests::ReadEnvelope(dir.Path(), envelopes[0])["items"][0]["json"];
  EXPECT_EQ(event["message"], "Рекорд не сохраняется");
  EXPECT_EQ(event["tags"]["Category"], "Проблема");
  EXPECT_EQ(event["extra"]["Description"], "После перезапуска рекорд пропал.\nЁжик в тумане");
}

}  // namespace
