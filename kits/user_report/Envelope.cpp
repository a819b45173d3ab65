/*
 * Turns a report into the text that is posted to the report server. Build writes a header line and
 * then two items, the event and the frame measures, each made as JSON by a helper and framed by
 * AppendItem. Build works only on its arguments, which lets the client run it on a worker thread.
 * The one piece of shared state is the random generator behind NewEventId, guarded by its own
 * mutex.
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
  // Reached only for a value outside the enumeration.
  return "info";
}

// An absent name gives an empty string, and of several entries with the same name the last one
// counts.
std::string Metadata(const UserReport& report, const std::string& name) {
  std::string value;
  for (const NamedValue& entry : report.deviceMetadata) {
    if (entry.name == name) value = entry.value;
  }
  return value;
}

ordered_json Contexts(const UserReport& report) {
  ordered_json device = {{"type", "device"}, {"model", Metadata(report, "Model")}};
  std::string screen = Metadata(report, "Screen");
  // Optional details are left out when empty, whereas model, platform name, version and app
  // version are written even if empty.
  if (!screen.empty()) device["screen_resolution"] = screen;
  ordered_json os = {{"type", "os"}, {"name", Metadata(report, "Platform")}, {"version", Metadata(report, "Version")}};
  std::string osText = Metadata(report, "OS");
  if (!osText.empty()) os["raw_description"] = osText;
  ordered_json contexts = {{"device", device}, {"os", os}, {"app", {{"type", "app"}, {"app_version", Metadata(report, "AppVersion")}}}};
  std::string locale = Metadata(report, "Locale");
  if (!locale.empty()) contexts["culture"] = {{"type", "culture"}, {"locale", locale}};
  return contexts;
}

ordered_json Event(const UserReport& report, const Envelope::Identity& identity) {
  // Made as an object explicitly, since a default JSON value without entries would be written as
  // null instead of {}.
  ordered_json tags = ordered_json::object();
  // A repeated name overwrites the earlier value, so the last dimension wins; the fields below
  // behave the same way.
  for (const NamedValue& d : report.dimensions) tags[d.name] = d.value;
  ordered_json extra = ordered_json::object();
  std::string email;
  for (const NamedValue& f : report.fields) {
    extra[f.name] = f.value;
    // The address is copied, not moved: it appears among the extra data as well as under user.
    if (f.name == Envelope::EmailField) email = f.value;
  }
  ordered_json breadcrumbs = ordered_json::array();
  for (const LogEvent& e : report.events) {
    breadcrumbs.push_back({{"timestamp", Envelope::Timestamp(e.unixMs)},
                           {"type", "default"},
                           {"category", "log"},
                           {"level", LevelName(e.level)},
                           {"message", e.message}});
  }
  ordered_json event = {
      {"event_id", identity.eventId},
      {"timestamp", Envelope::Timestamp(identity.sentUnixMs)},
      {"level", "info"},
      {"platform", "native"},
      {"logger", "user_report"},
      {"message", report.summary},
      {"release", identity.clientName + "@" + identity.clientVersion},
      {"tags", tags},
      {"extra", extra},
  };
  // The remaining keys are added after the initial object so that user can be absent when no
  // address was given.
  if (!email.empty()) event["user"] = {{"email", email}};
  event["contexts"] = Contexts(report);
  event["breadcrumbs"] = {{"values", breadcrumbs}};
  event["sdk"] = {{"name", identity.clientName}, {"version", identity.clientVersion}};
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
  // The number of frames per sample goes along so that a reader can tell how many frames an
  // average covers.
  return {{"framesPerMeasure", identity.framesPerMeasure}, {"measures", measures}};
}

void AppendItem(std::string& out, ordered_json header, const std::string& payload) {
  // The length counts the payload's bytes, not its characters, and leaves out the newline that
  // follows. A payload {"a":"é"} has 9 characters but length 10, because é takes two bytes in
  // UTF-8.
  header["length"] = payload.size();
  out += Dump(header);
  out += '\n';
  out += payload;
  out += '\n';
}

}  // namespace

std::string Envelope::Build(const UserReport& report, const Identity& identity) {
  // Dump writes without indentation, so the header stays on one line, as the line-based format
  // needs. The event id here is the same one the event item carries.
  std::string out = Dump({{"event_id", identity.eventId},
                          {"sent_at", Timestamp(identity.sentUnixMs)},
                          {"sdk", {{"name", identity.clientName}, {"version", identity.clientVersion}}}});
  out += '\n';
  AppendItem(out, {{"type", "event"}, {"content_type", "application/json"}}, Dump(Event(report, identity)));
  AppendItem(out,
             {{"type", "attachment"},
              {"filename", MeasuresFileName},
              {"content_type", "application/json"},
              {"attachment_type", "event.attachment"}},
             Dump(Measures(report, identity)));
  return out;
}

std::string Envelope::NewEventId() {
  // One generator serves all threads; the lock covers both draws because advancing it changes its
  // state.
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
  // Sets the top two bits to 10, so the seventeenth digit is 8, 9, a or b; the line before made
  // the thirteenth digit 4.
  low = (low & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
  char text[33];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(high),
                static_cast<unsigned long long>(low));
  return text;
}

std::string Envelope::Timestamp(std::int64_t unixMs) {
  std::int64_t seconds = unixMs / 1000;
  int millis = static_cast<int>(unixMs % 1000);
  // Division truncates towards zero, so times before 1970 need a borrow: -1 ms gives second 0 and
  // -1 ms, which becomes second -1 and 999 ms, or 1969-12-31T23:59:59.999Z.
  if (millis < 0) {
    millis += 1000;
    --seconds;
  }
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  // The reentrant form fills a local tm; gmtime shares one buffer between threads, and envelopes
  // are built off the main thread.
  gmtime_r(&t, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
  return text;
}

}  // namespace kits::user_report
