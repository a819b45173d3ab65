/*
 * Splits a user report into creating, submitting and cancelling; submission hands strings to one
 * callback and a bool to the other.
 */
#pragma once
#include <string>
#include <vector>
#include <functional>

namespace Modules {

class IReport {
 public:
  virtual ~IReport() = default;
  virtual void CreateUserReport() = 0;
  virtual void SubmitUserReport(const std::string& subject, const std::string& category, const std::string& description, const std::string& email, std::function<void(const std::string&)> state, std::function<void(bool)> result) = 0;
  virtual void CancelUserReport() = 0;
};

}  // namespace Modules
