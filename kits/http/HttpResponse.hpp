#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kits::http {

struct HttpResponse {
  // HTTP status code; 0 when no complete response arrived.
  long status = 0;
  std::string body;
  // The final response's header fields in the order received, names as the server wrote them,
  // values without surrounding white space.
  std::vector<std::pair<std::string, std::string>> headers;
  // Empty when a complete response arrived (whatever its status).
  std::string error;
  // The progress callback or the cancellation asked to stop.
  bool aborted = false;

  bool IsSuccess() const { return error.empty() && status >= 200 && status < 300; }

  // The value of the first field of that name (names compare case-insensitively); null when absent.
  const std::string* Header(std::string_view name) const;
};

}  // namespace kits::http
