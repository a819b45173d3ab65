/*
 * Turns an event into a line of JSON for storage and later turns stored lines into the request
 * body for the capture API. OutboxLine writes a line when an event is queued; Body parses each
 * line again through Event, which fills gaps and adds the context shared by the run. No state is
 * kept between calls, so an event is built only from its line, the context and the time of
 * sending.
 */
#include "kits/analytics/CaptureBatch.hpp"

#include <variant>

#include <nlohmann/json.hpp>

#include "kits/analytics/EventIds.hpp"

namespace kits::analytics {
namespace {

using nlohmann::ordered_json;

// Text from the game is not guaranteed to be valid UTF-8; dump would throw on it.
std::string Dump(const ordered_json& value) { return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace); }

ordered_json Event(const CaptureContext& context, const std::string& line, std::int64_t sentAtUnixMs) {
  ordered_json stored = ordered_json::parse(line, nullptr, /*allow_exceptions=*/false);
  // A damaged line becomes an empty object, so it still yields an event, with an empty name and
  // the time of sending, and does not stop the rest of the batch.
  if (!stored.is_object()) stored = ordered_json::object();

  auto time = stored.find("time");
  std::int64_t unixMs = (time != stored.end() && time->is_number_integer()) ? time->get<std::int64_t>() : sentAtUnixMs;
  // A damaged line's time past what RFC 3339 can write (a year of five digits) would make a
  // strict server refuse the whole batch: such an event goes with the time of sending.
  if (unixMs < 0 || unixMs > EventIds::kMaxRfc3339UnixMs) unixMs = sentAtUnixMs;
  std::string uuid;
  if (auto storedUuid = stored.find("uuid"); storedUuid != stored.end() && storedUuid->is_string()) {
    uuid = storedUuid->get<std::string>();
  }
  if (!EventIds::IsUuid(uuid)) {
    auto seq = stored.find("seq");
    // With install id abc and seq 7 the seed is abc/7; a line without seq gives abc/-.
    std::string seed = context.distinctId + "/" + (seq != stored.end() ? seq->dump() : std::string("-"));
    uuid = EventIds::UuidV7FromSeed(unixMs, seed);
  }

  ordered_json properties = ordered_json::object();
  if (auto params = stored.find("params"); params != stored.end() && params->is_object()) {
    for (auto& [key, value] : params->items()) properties[key] = value;
  }
  // Set after the parameters are copied, so a parameter with one of these names is overwritten.
  properties["$lib"] = "zobrin-run";
  properties["$lib_version"] = context.libVersion;
  properties["$os"] = context.os;
  properties["$os_version"] = context.osVersion;
  properties["$app_version"] = context.appVersion;
  // Anonymous players: no person profiles on the server.
  properties["$process_person_profile"] = false;

  ordered_json event = ordered_json::object();
  auto name = stored.find("name");
  event["event"] = (name != stored.end() && name->is_string()) ? *name : ordered_json("");
  event["uuid"] = uuid;
  event["distinct_id"] = context.distinctId;
  event["timestamp"] = EventIds::Rfc3339(unixMs);
  event["properties"] = std::move(properties);
  return event;
}

}  // namespace

std::string CaptureBatch::OutboxLine(const std::string& name, const std::map<std::string, EventParameter>& parameters,
                                     std::int64_t unixMs, const std::string& uuid, std::int64_t seq) {
  ordered_json params = ordered_json::object();
  for (const auto& entry : parameters) {
    ordered_json& slot = params[entry.first];
    // The value keeps its type: an int becomes a JSON number, a string a JSON string.
    std::visit([&slot](const auto& v) { slot = v; }, entry.second);
  }
  ordered_json event;
  event["name"] = name;
  event["params"] = std::move(params);
  event["time"] = unixMs;
  event["uuid"] = uuid;
  event["seq"] = seq;
  // JSON escapes line feeds inside strings, so the event stays on one line, as the outbox file
  // needs.
  return Dump(event);
}

std::string CaptureBatch::Body(const CaptureContext& context, const std::vector<std::string>& lines,
                               std::int64_t sentAtUnixMs) {
  // Made an array up front, so that an empty list of lines gives [] and not null.
  ordered_json batch = ordered_json::array();
  for (const std::string& line : lines) batch.push_back(Event(context, line, sentAtUnixMs));
  ordered_json body;
  body["api_key"] = context.apiKey;
  body["sent_at"] = EventIds::Rfc3339(sentAtUnixMs);
  body["batch"] = std::move(batch);
  return Dump(body);
}

}  // namespace kits::analytics
