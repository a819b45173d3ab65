#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "kits/user_report/UserReport.hpp"

namespace kits::user_report {

// A report as one envelope of the error-tracking protocol (version 7): a header line, the report
// item, then an "attachment" item with the frame measures as JSON. Both shapes of the report item
// carry tags = dimensions, device/os/app/culture contexts from the device metadata and
// breadcrumbs = the log lines.
// - "feedback" (user feedback): the feedback context holds the summary and the field named
//   "Description" as its message (at most MaxFeedbackMessage characters) and the field named
//   "E-mail" as the contact; the other fields are extra data.
// - "event" (an error event): message = summary, extra = all fields, user.email from "E-mail".
class Envelope {
 public:
  static constexpr const char* ContentType = "application/x-sentry-envelope";
  static constexpr const char* MeasuresFileName = "frame_measures.json";
  static constexpr const char* EmailField = "E-mail";
  static constexpr const char* DescriptionField = "Description";
  // Servers cut or refuse longer feedback messages; counted in characters (code points).
  static constexpr std::size_t MaxFeedbackMessage = 4096;
  // Where the feedback came from, as the protocol's SDKs name a form of the app's own.
  static constexpr const char* FeedbackSource = "api";

  struct Identity {
    // 32 lower-case hex digits.
    std::string eventId;
    std::int64_t sentUnixMs = 0;
    // Name and version of this client ("zobrin-run", "1.0.0").
    std::string clientName;
    std::string clientVersion;
    int framesPerMeasure = 0;
    ReportItem item = ReportItem::Feedback;
  };

  static std::string Build(const UserReport& report, const Identity& identity);

  // A fresh random event id.
  static std::string NewEventId();
  // RFC 3339 in UTC with milliseconds: 2026-12-24T00:07:32.123Z.
  static std::string Timestamp(std::int64_t unixMs);
};

}  // namespace kits::user_report
