/*
 * Stores the player's rating and the store-page mark in the prefs, and passes the steps of a
 * written report to the report adapter while telling the events module about each. Both modules
 * are fetched once at construction, and a null one is skipped at every use.
 */
#include "src/modules/internal/Feedback.hpp"

#include "engine/core/Application.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "src/constants/CAppStore.hpp"
#include "src/constants/CFeedback.hpp"
#include "src/constants/CKey.hpp"
#include "src/constants/Strings.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/PlainService.hpp"
#include "src/settings/DeploymentSettings.hpp"

namespace Modules::Internal {

using Constants::CAppStore;
using Constants::CKey;
using Constants::Strings;
using engine::PlayerPrefs;

Feedback* Feedback::Instance() {
  return CreateSingleInstance(_instance, LockObject, [] { return new Feedback(); });
}

Feedback::Feedback() : _report(Module::GetReport()), _events(Module::GetEvents()) {}

void Feedback::SaveRate(int rate) {
  if (_events) _events->InGameRated(rate);
  PlayerPrefs::SetInt(CKey::Rate, rate);
}

// 0 stands for no rating saved yet.
int Feedback::GetRate() { return PlayerPrefs::GetInt(CKey::Rate, 0); }

bool Feedback::IsEverAppStoreOpened() { return PlayerPrefs::GetInt(CKey::EverAppStoreOpened, 0) == 1; }

// Looked up on every call rather than cached, so the texts come from the string table as it is
// now.
std::vector<std::string> Feedback::GetReportCategories() {
  return {Strings::Get(Strings::CategorySuggestion), Strings::Get(Strings::CategoryBug)};
}

void Feedback::OpenAppStore() {
  // Marked first, so the mark stands even when the page cannot be opened.
  PlayerPrefs::SetInt(CKey::EverAppStoreOpened, 1);
  if (_events) _events->AppStoreOpened(CAppStore::GooglePlay);
  engine::Application::OpenURL(Settings::DeploymentSettings::Current().storeUrl);
}

// The report is requested when the player starts writing, because UReport drops a submission while
// it holds no finished report.
void Feedback::OnReportWriteIntend() {
  if (_events) _events->ReportWriteIntended();
  if (_report) _report->CreateUserReport();
}

void Feedback::OnReportCancel() {
  if (_report) _report->CancelUserReport();
  if (_events) _events->ReportCanceled();
}

// The callbacks are moved into the adapter; without one, neither is ever called, so the caller
// must not depend on an answer.
void Feedback::OnReportSubmit(const std::string& subject, const std::string& category, const std::string& description,
                              const std::string& email, std::function<void(const std::string&)> progress,
                              std::function<void(bool)> success) {
  if (_events) _events->ReportSubmitted();
  if (_report)
    _report->SubmitUserReport(subject, category, description, email, std::move(progress), std::move(success));
}

// The bound itself still counts as a bad rating.
bool Feedback::GoodRated(int rate) { return rate > Constants::CFeedback::BadRateUpperBound; }

}  // namespace Modules::Internal
