#pragma once
#include <string>

namespace kits::http {

struct HttpResponse {
  // HTTP status code; 0 when no complete response arrived.
  long status = 0;
  std::string body;
  // Empty when a complete response arrived (whatever its status).
  std::string error;
  // The progress callback asked to stop.
  bool aborted = false;

  bool IsSuccess() const { return error.empty() && status >= 200 && status < 300; }
};

}  // namespace kits::http
