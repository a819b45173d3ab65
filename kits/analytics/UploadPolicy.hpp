#pragma once
#include <chrono>
#include <optional>
#include <string_view>

#include "kits/http/HttpResponse.hpp"

namespace kits::analytics {

// What the uploader does with the answer to one batch.
class UploadPolicy {
 public:
  enum class Verdict {
    Accepted,  // 2xx: the events are done
    Retry,     // network trouble, 408, 429, 500, 502, 503, 504, or a status that says nothing about
               // the batch: the same batch again after the backoff
    Split,     // 413: too large; half as many events, or drop a single one
    Drop,      // 400, 401, 403: the server will never take this batch
  };

  static Verdict Judge(const http::HttpResponse& response);

  // The wait a Retry-After field asks for (delay seconds or an HTTP date), from `now`; nothing
  // when it is absent or unreadable. A date in the past asks for no wait.
  static std::optional<std::chrono::milliseconds> RetryAfter(const http::HttpResponse& response,
                                                             std::chrono::system_clock::time_point now);
  static std::optional<std::chrono::milliseconds> ParseRetryAfter(std::string_view value,
                                                                  std::chrono::system_clock::time_point now);
};

}  // namespace kits::analytics
