#include "kits/analytics/UploadPolicy.hpp"

#include <ctime>
#include <limits>
#include <string>

namespace kits::analytics {

UploadPolicy::Verdict UploadPolicy::Judge(const http::HttpResponse& response) {
  if (!response.error.empty()) return Verdict::Retry;
  long status = response.status;
  if (status >= 200 && status < 300) return Verdict::Accepted;
  switch (status) {
    case 400:
    case 401:
    case 403:
      return Verdict::Drop;
    case 413:
      return Verdict::Split;
    default:
      // 408, 429 and the 5xx the server may recover from, but also a misrouted host (404, a
      // redirect): keeping the events is safer than losing them to a configuration slip, and the
      // outbox stays bounded.
      return Verdict::Retry;
  }
}

std::optional<std::chrono::milliseconds> UploadPolicy::RetryAfter(const http::HttpResponse& response,
                                                                  std::chrono::system_clock::time_point now) {
  const std::string* value = response.Header("Retry-After");
  if (!value) return std::nullopt;
  return ParseRetryAfter(*value, now);
}

std::optional<std::chrono::milliseconds> UploadPolicy::ParseRetryAfter(std::string_view value,
                                                                       std::chrono::system_clock::time_point now) {
  if (value.empty()) return std::nullopt;
  bool digits = true;
  for (char ch : value) digits = digits && ch >= '0' && ch <= '9';
  if (digits) {
    // Anything longer than a day is as good as "much later"; this also keeps the sum in range.
    constexpr std::int64_t maxSeconds = std::int64_t{24} * 60 * 60;
    std::int64_t seconds = 0;
    for (char ch : value) {
      seconds = seconds * 10 + (ch - '0');
      if (seconds > maxSeconds) {
        seconds = maxSeconds;
        break;
      }
    }
    return std::chrono::seconds(seconds);
  }
  // IMF-fixdate, the form servers send: "Wed, 21 Oct 2026 07:28:00 GMT".
  std::string text(value);
  std::tm tm{};
  const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
  if (!end || *end != '\0') return std::nullopt;
  auto at = std::chrono::system_clock::from_time_t(timegm(&tm));
  if (at <= now) return std::chrono::milliseconds(0);
  return std::chrono::duration_cast<std::chrono::milliseconds>(at - now);
}

}  // namespace kits::analytics
