#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kits::user_report {

struct NamedValue {
  std::string name;
  std::string value;
  bool operator==(const NamedValue&) const = default;
};

enum class EventLevel { Debug, Info, Warning, Error };

// How a report is filed: as user feedback (the servers list it apart from the errors) or as an
// error event (for servers that keep only those).
enum class ReportItem { Feedback, Event };

// One line of the game's log, kept for a report.
struct LogEvent {
  EventLevel level = EventLevel::Info;
  std::int64_t unixMs = 0;
  std::string message;
  bool operator==(const LogEvent&) const = default;
};

// One sample of the game's pace and memory, taken every few frames.
struct FrameMeasure {
  // Frames counted since the client was configured, at the end of the sample.
  std::int64_t frame = 0;
  std::int64_t unixMs = 0;
  // Over the frames of the sample, in milliseconds.
  double frameTimeAverageMs = 0;
  double frameTimeMaxMs = 0;
  // Resident memory of the process; 0 when it cannot be read.
  std::int64_t residentBytes = 0;
  bool operator==(const FrameMeasure&) const = default;
};

// A report as the client made it: the device's details, the recent log and measures are filled
// at creation; the caller sets the summary and adds dimensions and fields before sending.
struct UserReport {
  std::string projectIdentifier;
  std::string summary;
  // Searchable name/value pairs (sent as tags), in order.
  std::vector<NamedValue> dimensions;
  // Free-form name/value pairs (sent as extra data), in order.
  std::vector<NamedValue> fields;
  // Filled by the client, in this order: Platform, Version, Model, OS, Locale, Screen, AppVersion.
  std::vector<NamedValue> deviceMetadata;
  std::vector<LogEvent> events;
  std::vector<FrameMeasure> measures;
  std::int64_t createdUnixMs = 0;
};

}  // namespace kits::user_report
