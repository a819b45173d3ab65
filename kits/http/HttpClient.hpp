#pragma once
#include "kits/http/HttpRequest.hpp"
#include "kits/http/HttpResponse.hpp"

namespace kits::http {

// Blocking HTTPS requests over libcurl, for the kits' worker threads (never the main thread).
// The peer's certificate and host name are always verified.
class HttpClient {
 public:
  static HttpResponse Send(const HttpRequest& request);
};

}  // namespace kits::http
