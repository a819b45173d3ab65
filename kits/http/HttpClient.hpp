#pragma once
#include <functional>

#include "kits/http/HttpRequest.hpp"
#include "kits/http/HttpResponse.hpp"

namespace kits::http {

// HTTPS requests, one form per platform; kit clients reach them through KitWorker::Send.
// HttpClientNative.cpp: Send blocks, over libcurl, for the kits' worker threads (never the main
// thread); the peer's certificate and host name are always verified. HttpClientWeb.cpp: there
// are no threads to block, so Start sends through the browser's fetch (which verifies the peer
// and needs CORS on the endpoint) and Send only fails. Start exists in the browser build only.
class HttpClient {
 public:
  static HttpResponse Send(const HttpRequest& request);

  // Returns at once; `done` runs later on the main thread, from the browser's event loop, with
  // the response. The progress callback is called as data moves; returning false drops the
  // response (done gets aborted = true).
  static void Start(HttpRequest request, std::function<void(HttpResponse)> done);
};

}  // namespace kits::http
