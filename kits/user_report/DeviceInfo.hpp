#pragma once
#include <string>
#include <vector>

#include "kits/user_report/UserReport.hpp"

namespace kits::user_report {

// The device's details for a report, as name/value entries in this order: "Platform" (Android,
// Linux), "Version" (the OS version), "Model", "OS", "Locale", "Screen" (WIDTHxHEIGHT in
// pixels), "AppVersion". Main thread (reads the screen size and the system language).
class DeviceInfo {
 public:
  static std::vector<NamedValue> Collect(const std::string& appVersion);
};

}  // namespace kits::user_report
