// The capture batch built from outbox lines as a crash, another version or a hand edit may leave
// them: whatever the lines hold, the body is JSON with one event a line, each with a uuid and
// RFC 3339 times a strict server accepts.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.hpp"
#include "kits/analytics/CaptureBatch.hpp"
#include "kits/analytics/EventIds.hpp"

namespace {

// YYYY-MM-DDTHH:MM:SS.mmmZ with every field in its range.
bool IsRfc3339(const nlohmann::json& value) {
  if (!value.is_string()) return false;
  const std::string& t = value.get_ref<const std::string&>();
  if (t.size() != 24) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char expected = i == 4 || i == 7     ? '-'
                          : i == 10            ? 'T'
                          : i == 13 || i == 16 ? ':'
                          : i == 19            ? '.'
                          : i == 23            ? 'Z'
                                               : '0';
    if (expected == '0' ? !(t[i] >= '0' && t[i] <= '9') : t[i] != expected) return false;
  }
  auto number = [&](std::size_t at, std::size_t length) { return std::stoi(t.substr(at, length)); };
  return number(5, 2) >= 1 && number(5, 2) <= 12 && number(8, 2) >= 1 && number(8, 2) <= 31 && number(11, 2) <= 23 &&
         number(14, 2) <= 59 && number(17, 2) <= 60;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Folder();  // quiet log
  std::vector<std::string> lines;
  const std::string_view bytes = fuzz::Bytes(data, size);
  for (std::size_t from = 0; from <= bytes.size();) {
    const std::size_t end = std::min(bytes.find('\n', from), bytes.size());
    lines.emplace_back(bytes.substr(from, end - from));
    from = end + 1;
  }
  kits::analytics::CaptureContext context{"phc_fuzz", "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b", "1.0", "Linux", "6.1",
                                          "1.0"};
  constexpr std::int64_t kSentAt = 1798848000000;  // 2027-01-02
  const std::string body = kits::analytics::CaptureBatch::Body(context, lines, kSentAt);
  auto parsed = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object()) fuzz::Fail("the body is not a JSON object");
  if (!IsRfc3339(parsed["sent_at"])) fuzz::Fail("sent_at is not an RFC 3339 time");
  const nlohmann::json& batch = parsed["batch"];
  if (!batch.is_array() || batch.size() != lines.size()) fuzz::Fail("the batch does not hold one event a line");
  for (const nlohmann::json& event : batch) {
    if (!IsRfc3339(event["timestamp"]))
      fuzz::Fail("an event's timestamp is not an RFC 3339 time: " + event["timestamp"].dump());
    if (!event["uuid"].is_string() || !kits::analytics::EventIds::IsUuid(event["uuid"].get<std::string>())) {
      fuzz::Fail("an event has no uuid");
    }
    if (!event["event"].is_string() || !event["properties"].is_object())
      fuzz::Fail("an event lacks its name or properties");
  }
  return 0;
}
