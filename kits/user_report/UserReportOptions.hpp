#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kits/user_report/UserReport.hpp"

namespace kits::user_report {

struct UserReportOptions {
  // https://PUBLIC_KEY@HOST[:PORT]/PROJECT_ID; empty or malformed: reports are refused.
  std::string dsn;
  // How the player's reports are filed; self-filed reports of errors in the log are always error
  // events.
  ReportItem reportItem = ReportItem::Feedback;
  // PEM file of the certificate authorities to trust; empty: the system's.
  std::string caFile;
  // Sent as the client's name and version, and as the report's app version.
  std::string clientName = "zobrin-run";
  std::string appVersion = "0.0.0";
  std::chrono::milliseconds connectTimeout{10000};
  // Limit for a whole upload, connection included.
  std::chrono::milliseconds requestTimeout{30000};
  // A self-filed report at most this often.
  std::chrono::milliseconds selfReportInterval{60000};

  // Device metadata of a new report; empty: the device's own (DeviceInfo).
  std::function<std::vector<NamedValue>()> deviceMetadata;
  // Seconds on a steady clock, for frame times; empty: std::chrono::steady_clock.
  std::function<double()> clock;
  // Resident memory for frame measures; empty: the process's own.
  std::function<std::int64_t()> residentBytes;
  // Called on the main thread for each report result while sending events to analytics is on.
  std::function<void(bool sent)> reportSentEvent;
};

}  // namespace kits::user_report
