/*
 * Turns a user report into the text of one envelope and supplies the event ids and timestamps it
 * needs. Build writes the header line, picks FeedbackEvent or ErrorEvent by the identity's item,
 * and appends the frame measures as an attachment. Both event builders start from Common, add
 * their own fields and Contexts, and finish with AddTail. JSON becomes text through Dump, and
 * AppendItem frames each payload with its byte length.
 */
#include "kits/user_report/Envelope.hpp"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <random>

#include <nlohmann/json.hpp>

namespace kits::user_report {
namespace {

using nlohmann::ordered_json;

// Text from the game or the player is not guaranteed to be valid UTF-8; dump would throw on it.
std::string Dump(const ordered_json& value) { return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace); }

const char* LevelName(EventLevel level) {
  switch (level) {
    case EventLevel::Debug: return "debug";
    case EventLevel::Info: return "info";
    case EventLevel::Warning: return "warning";
    case EventLevel::Error: return "error";
  }
  // Reached for a value outside the enumerators, which the switch leaves unhandled.
  return "info";
}

// An absent name gives an empty string, and of several entries with the same name the last one
// wins.
std::string Metadata(const UserReport& report, const std::string& name) {
  std::string value;
  for (const NamedValue& entry : report.deviceMetadata) {
    if (entry.name == name) value = entry.value;
  }
  return value;
}

// Model, platform, OS version and app version are written even when empty, while screen, raw OS
// text and locale are left out when there is nothing to tell.
ordered_json Contexts(const UserReport& report) {
  ordered_json device = {{"type", "device"}, {"model", Metadata(report, "Model")}};
  std::string screen = Metadata(report, "Screen");
  if (!screen.empty()) device["screen_resolution"] = screen;
  ordered_json os = {{"type", "os"}, {"name", Metadata(report, "Platform")}, {"version", Metadata(report, "Version")}};
  std::string osText = Metadata(report, "OS");
  if (!osText.empty()) os["raw_description"] = osText;
  ordered_json contexts = {{"device", device}, {"os", os}, {"app", {{"type", "app"}, {"app_version", Metadata(report, "AppVersion")}}}};
  std::string locale = Metadata(report, "Locale");
  if (!locale.empty()) contexts["culture"] = {{"type", "culture"}, {"locale", locale}};
  return contexts;
}

// The first `limit` characters of the text, broken UTF-8 sequences first replaced as in Dump, so
// that the count is the one a server makes.
std::string FirstCharacters(const std::string& raw, std::size_t limit) {
  // Dumping the raw text as a JSON string and parsing it back yields valid UTF-8, which the byte
  // walk below relies on.
  const std::string text = ordered_json::parse(Dump(raw)).get<std::string>();
  std::size_t at = 0;
  // Each round steps over one lead byte and then its continuation bytes (10xxxxxx), so the cut
  // never splits a character. For "aéb", four bytes long, a limit of 2 stops at byte 3 and returns
  // "aé".
  for (std::size_t count = 0; at < text.size() && count < limit; ++count) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return text.substr(0, at);
}

std::string Field(const UserReport& report, const std::string& name) {
  std::string value;
  for (const NamedValue& f : report.fields) {
    if (f.name == name) value = f.value;
  }
  return value;
}

// What both shapes carry, in the order the servers show it.
ordered_json Common(const UserReport& report, const Envelope::Identity& identity, ordered_json timestamp) {
  // Starting from an explicit object makes a report without dimensions carry {} instead of null. A
  // repeated dimension name keeps the later value.
  ordered_json tags = ordered_json::object();
  for (const NamedValue& d : report.dimensions) tags[d.name] = d.value;
  // The timestamp arrives as ready JSON because the two shapes differ: ErrorEvent passes text,
  // FeedbackEvent a number of seconds.
  return {
      {"event_id", identity.eventId},
      {"timestamp", std::move(timestamp)},
      {"level", "info"},
      {"platform", "native"},
      {"release", identity.clientName + "@" + identity.clientVersion},
      {"tags", tags},
  };
}

void AddTail(ordered_json& event, const UserReport& report, const Envelope::Identity& identity) {
  // An explicit array, so that a report without log lines still has a list here and not null.
  ordered_json breadcrumbs = ordered_json::array();
  for (const LogEvent& e : report.events) {
    breadcrumbs.push_back({{"timestamp", Envelope::Timestamp(e.unixMs)},
                           {"type", "default"},
                           {"category", "log"},
                           {"level", LevelName(e.level)},
                           {"message", e.message}});
  }
  event["breadcrumbs"] = {{"values", breadcrumbs}};
  event["sdk"] = {{"name", identity.clientName}, {"version", identity.clientVersion}};
}

ordered_json ErrorEvent(const UserReport& report, const Envelope::Identity& identity) {
  ordered_json event = Common(report, identity, Envelope::Timestamp(identity.sentUnixMs));
  event["logger"] = "user_report";
  event["message"] = report.summary;
  ordered_json extra = ordered_json::object();
  for (const NamedValue& f : report.fields) extra[f.name] = f.value;
  event["extra"] = extra;
  std::string email = Field(report, Envelope::EmailField);
  if (!email.empty()) event["user"] = {{"email", email}};
  event["contexts"] = Contexts(report);
  AddTail(event, report, identity);
  return event;
}

ordered_json FeedbackEvent(const UserReport& report, const Envelope::Identity& identity) {
  ordered_json event = {{"type", "feedback"}};
  // Merging into the object that already holds "type" keeps that key first. Dividing as double
  // preserves the milliseconds: 1500 becomes 1.5.
  event.update(Common(report, identity, static_cast<double>(identity.sentUnixMs) / 1000.0));
  std::string description = Field(report, Envelope::DescriptionField);
  std::string message = report.summary;
  // The blank line goes in only between two non-empty parts, so a lone summary or description gets
  // no stray newlines.
  if (!message.empty() && !description.empty()) message += "\n\n";
  message += description;
  ordered_json feedback = {{"message", FirstCharacters(message, Envelope::MaxFeedbackMessage)}};
  std::string email = Field(report, Envelope::EmailField);
  if (!email.empty()) feedback["contact_email"] = email;
  feedback["name"] = "";
  feedback["source"] = Envelope::FeedbackSource;
  ordered_json contexts = {{"feedback", feedback}};
  // The keys from Contexts (device, os, app, culture) don't clash with "feedback", so the merge
  // overwrites nothing.
  contexts.update(Contexts(report));
  event["contexts"] = contexts;
  ordered_json extra = ordered_json::object();
  // The e-mail and description already went into the feedback context, so they are not repeated
  // here. Unlike in ErrorEvent, the block is dropped altogether when no other field remains.
  for (const NamedValue& f : report.fields) {
    if (f.name != Envelope::EmailField && f.name != Envelope::DescriptionField) extra[f.name] = f.value;
  }
  if (!extra.empty()) event["extra"] = extra;
  AddTail(event, report, identity);
  return event;
}

ordered_json Measures(const UserReport& report, const Envelope::Identity& identity) {
  ordered_json measures = ordered_json::array();
  for (const FrameMeasure& m : report.measures) {
    measures.push_back({{"frame", m.frame},
                        {"timestamp", Envelope::Timestamp(m.unixMs)},
                        {"frameTimeAverageMs", m.frameTimeAverageMs},
                        {"frameTimeMaxMs", m.frameTimeMaxMs},
                        {"residentBytes", m.residentBytes}});
  }
  return {{"framesPerMeasure", identity.framesPerMeasure}, {"measures", measures}};
}

void AppendItem(std::string& out, ordered_json header, const std::string& payload) {
  // The length counts the payload's bytes, not characters, and leaves out the newline appended
  // after it: a payload of "é" counts 2. It has to be taken from the dumped text, since replacing
  // broken UTF-8 can change the size.
  header["length"] = payload.size();
  out += Dump(header);
  out += '\n';
  out += payload;
  out += '\n';
}

}  // namespace

std::string Envelope::Build(const UserReport& report, const Identity& identity) {
  // This id is the same one Common puts into the event, which ties the header to its item. Dump
  // adds no indentation and escapes newlines inside strings, so the header stays on one line.
  std::string out = Dump({{"event_id", identity.eventId},
                          {"sent_at", Timestamp(identity.sentUnixMs)},
                          {"sdk", {{"name", identity.clientName}, {"version", identity.clientVersion}}}});
  out += '\n';
  if (identity.item == ReportItem::Feedback) {
    AppendItem(out, {{"type", "feedback"}, {"content_type", "application/json"}}, Dump(FeedbackEvent(report, identity)));
  } else {
    // Any item value other than Feedback takes this shape.
    AppendItem(out, {{"type", "event"}, {"content_type", "application/json"}}, Dump(ErrorEvent(report, identity)));
  }
  AppendItem(out,
             {{"type", "attachment"},
              {"filename", MeasuresFileName},
              {"content_type", "application/json"},
              {"attachment_type", "event.attachment"}},
             Dump(Measures(report, identity)));
  return out;
}

std::string Envelope::NewEventId() {
  // The generator is shared by all callers and changes with each draw, so both halves are drawn
  // under the lock.
  static std::mutex mutex;
  static std::mt19937_64 generator{std::random_device{}()};
  std::uint64_t high, low;
  {
    std::lock_guard lock(mutex);
    high = generator();
    low = generator();
  }
  // Shaped as a version-4 UUID, as the protocol's servers expect.
  high = (high & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
  // Clears the top two bits and sets them to 10, so the 17th digit is 8, 9, a or b: a leading f
  // becomes b. The mask on the high half fixes the 13th digit at 4.
  low = (low & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
  // Room for 32 digits and the terminator; the zero padding in the format keeps the length
  // constant for small values.
  char text[33];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(high),
                static_cast<unsigned long long>(low));
  return text;
}

std::string Envelope::Timestamp(std::int64_t unixMs) {
  std::int64_t seconds = unixMs / 1000;
  int millis = static_cast<int>(unixMs % 1000);
  // Division and remainder round toward zero, so times before 1970 need a borrow: -1 ms gives 0 s
  // and -1 ms, which becomes -1 s and 999 ms, printed as 1969-12-31T23:59:59.999Z.
  if (millis < 0) {
    millis += 1000;
    --seconds;
  }
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  // Fills the local struct, whereas gmtime would use a buffer shared between threads.
  gmtime_r(&t, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
  return text;
}

}  // namespace kits::user_report
