#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "src/modules/IEvents.hpp"
#include "src/modules/IFeedback.hpp"
#include "src/modules/IReport.hpp"

namespace Modules::Internal {

// The player's star rating (stored under "RATE"), whether it counts as good, the store page
// and the mark that it was ever opened from the game ("EVER_APP_STORE_OPENED"), the report
// categories, and the three steps of a written report handed on to the report adapter, each
// step reported as an analytics event.
class Feedback final : public IFeedback {
 public:
  static Feedback* Instance();

  void SaveRate(int rate) override;
  int GetRate() override;
  bool IsEverAppStoreOpened() override;
  std::vector<std::string> GetReportCategories() override;
  void OpenAppStore() override;
  void OnReportWriteIntend() override;
  void OnReportCancel() override;
  void OnReportSubmit(const std::string& subject, const std::string& category, const std::string& description,
                      const std::string& email, std::function<void(const std::string&)> progress,
                      std::function<void(bool)> success) override;
  bool GoodRated(int rate) override;

 private:
  Feedback();

  static inline std::mutex LockObject;
  static inline std::atomic<Feedback*> _instance{nullptr};

  // Either may be missing (a scene without the report adapter): the step is then only counted.
  IReport* const _report;
  IEvents* const _events;
};

}  // namespace Modules::Internal
