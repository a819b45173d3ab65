#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kits/analytics/IAnalyticsClient.hpp"

namespace kits::analytics {

// Who sends: the same for every event of a run.
struct CaptureContext {
  std::string apiKey;
  // The random install id.
  std::string distinctId;
  std::string libVersion;
  std::string os;
  std::string osVersion;
  std::string appVersion;
};

// The two forms of an event: the outbox line written when the event is queued, and the batch
// body of the capture API ({"api_key", "sent_at", "batch": [...]}) built from those lines.
class CaptureBatch {
 public:
  // {"name", "params", "time" (unix ms), "uuid", "seq"}: the id and the time are fixed here, so
  // every retry and every later run sends the event as it happened.
  static std::string OutboxLine(const std::string& name, const std::map<std::string, EventParameter>& parameters,
                                std::int64_t unixMs, const std::string& uuid, std::int64_t seq);

  // Lines of older builds carry no uuid: one is derived from the install id, the time and the
  // sequence number, so it stays the same across retries too.
  static std::string Body(const CaptureContext& context, const std::vector<std::string>& lines,
                          std::int64_t sentAtUnixMs);
};

}  // namespace kits::analytics
