#pragma once
#include <cstdint>
#include <string>

#include "kits/user_report/UserReport.hpp"

namespace kits::user_report {

// A report as one envelope of the error-tracking protocol (version 7): a header line, then an
// "event" item (message = summary, tags = dimensions, extra = fields, user.email from the field
// named "E-mail", device/os/app/culture contexts from the device metadata, breadcrumbs = the log
// lines) and an "attachment" item with the frame measures as JSON.
class Envelope {
 public:
  static constexpr const char* ContentType = "application/x-sentry-envelope";
  static constexpr const char* MeasuresFileName = "frame_measures.json";
  static constexpr const char* EmailField = "E-mail";

  struct Identity {
    // 32 lower-case hex digits.
    std::string eventId;
    std::int64_t sentUnixMs = 0;
    // Name and version of this client ("zobrin-run", "1.0.0").
    std::string clientName;
    std::string clientVersion;
    int framesPerMeasure = 0;
  };

  static std::string Build(const UserReport& report, const Identity& identity);

  // A fresh random event id.
  static std::string NewEventId();
  // RFC 3339 in UTC with milliseconds: 2026-12-24T00:07:32.123Z.
  static std::string Timestamp(std::int64_t unixMs);
};

}  // namespace kits::user_report
