/*
 * Covers rating the game and sending a report, from the intent to write one to its cancelling or
 * submission. Submission reports back through two callbacks, one taking a string and one taking a
 * bool.
 */
#pragma once
#include <string>
#include <vector>
#include <functional>

namespace Modules {

class IFeedback {
 public:
  virtual ~IFeedback() = default;
  virtual void SaveRate(int rate) = 0;
  virtual int GetRate() = 0;
  virtual bool IsEverAppStoreOpened() = 0;
  virtual std::vector<std::string> GetReportCategories() = 0;
  virtual void OpenAppStore() = 0;
  virtual void OnReportWriteIntend() = 0;
  virtual void OnReportCancel() = 0;
  virtual void OnReportSubmit(const std::string& subject, const std::string& category, const std::string& description, const std::string& email, std::function<void(const std::string&)> progress, std::function<void(bool)> success) = 0;
  virtual bool GoodRated(int rate) = 0;
};

}  // namespace Modules
