/*
 * Sends requests through the browser's fetch and hands each outcome to a callback, since the page
 * has no thread that could block. Start checks the request, then moves it into a Pending record
 * that travels through fetch as its user data. OnProgress may mark that record as aborted, and
 * OnEnd takes it back, turns the fetch into an HttpResponse and calls `done`. Send only returns a
 * failure.
 */
#include <emscripten/fetch.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kits/http/HttpCancellation.hpp"
#include "kits/http/HttpClient.hpp"

namespace kits::http {
namespace {

HttpResponse Failure(std::string error) {
  HttpResponse response;
  response.error = std::move(error);
  return response;
}

// Lives from Start until the browser reports the end: fetch reads the URL, headers and body from
// here while it runs.
struct Pending {
  HttpRequest request;
  // Owns the text that the pointers in `headers` refer to, so it must not change once they are
  // taken.
  std::vector<std::string> headerText;
  std::vector<const char*> headers;  // name, value, ..., nullptr
  std::function<void(HttpResponse)> done;
  bool aborted = false;
};

double Fraction(std::uint64_t now, std::uint64_t total) {
  if (total == 0) return 0.0;
  if (now >= total) return 1.0;
  return static_cast<double>(now) / static_cast<double>(total);
}

void OnProgress(emscripten_fetch_t* fetch) {
  auto* pending = static_cast<Pending*>(fetch->userData);
  // After a refusal the callback is not asked again; the fetch itself runs on and OnEnd discards
  // its result.
  if (!pending->request.progress || pending->aborted) return;
  // Upload is reported as finished throughout; only the download moves, so 256 of 1024 bytes gives
  // (1.0, 0.25).
  if (!pending->request.progress(1.0, Fraction(fetch->dataOffset + fetch->numBytes, fetch->totalBytes)))
    pending->aborted = true;
}

// "Name: value\r\n" lines as the browser hands them over (only the fields CORS exposes).
void ReadHeaders(emscripten_fetch_t* fetch, HttpResponse& response) {
  std::size_t length = emscripten_fetch_get_response_headers_length(fetch);
  if (length == 0) return;
  // The extra byte takes the terminating NUL, which the resize below drops again.
  std::string text(length + 1, '\0');
  emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
  text.resize(length);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) continue;
    auto trim = [](std::string v) {
      // Lines are split at '\n' alone, so the '\r' before it is still here and goes with the
      // blanks.
      std::size_t a = v.find_first_not_of(" \t\r");
      std::size_t b = v.find_last_not_of(" \t\r");
      return a == std::string::npos ? std::string() : v.substr(a, b - a + 1);
    };
    response.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
  }
}

void OnEnd(emscripten_fetch_t* fetch) {
  // Takes back the ownership that Start released, so the record is freed on every path.
  std::unique_ptr<Pending> pending(static_cast<Pending*>(fetch->userData));
  HttpResponse response;
  const auto& cancellation = pending->request.cancellation;
  // A cancellation made while the fetch ran counts even if the response arrived whole.
  if (cancellation && cancellation->IsCancelled()) pending->aborted = true;
  if (pending->aborted) {
    response.aborted = true;
    response.error = "aborted";
  } else if (fetch->status == 0) {
    // The browser tells a page no more than this, whatever happened (no route, refused, TLS,
    // a timeout or an endpoint without CORS for this page).
    response.error = "the browser could not complete the request (network, timeout or CORS)";
  } else if (fetch->numBytes > pending->request.maxResponseBytes) {
    response.error = "response larger than " + std::to_string(pending->request.maxResponseBytes) + " bytes";
  } else {
    response.status = fetch->status;
    ReadHeaders(fetch, response);
    if (fetch->data && fetch->numBytes > 0) response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
  }
  // Closing frees the fetch and its data, so the body had to be copied first. The record goes
  // before the call too, with `done` moved out of it, so nothing of this request is left when the
  // callback runs.
  emscripten_fetch_close(fetch);
  auto done = std::move(pending->done);
  pending.reset();
  done(std::move(response));
}

}  // namespace

HttpResponse HttpClient::Send(const HttpRequest&) {
  return Failure("a blocking HTTP request cannot run in the browser");
}

void HttpClient::Start(HttpRequest request, std::function<void(HttpResponse)> done) {
  // Here and in the other early failures `done` runs inside Start, before it returns.
  if (request.cancellation && request.cancellation->IsCancelled()) {
    HttpResponse response = Failure("aborted");
    response.aborted = true;
    done(std::move(response));
    return;
  }
  if (request.url.rfind("https://", 0) != 0) {
    done(Failure("only https:// URLs are accepted"));
    return;
  }
  auto pending = std::make_unique<Pending>();
  pending->request = std::move(request);
  pending->done = std::move(done);
  for (const auto& header : pending->request.headers) {
    pending->headerText.push_back(header.first);
    pending->headerText.push_back(header.second);
  }
  // Pointers are taken only once all texts are in place: growing the vector moves its strings and
  // would leave earlier pointers dangling. One header gives two texts and three pointers.
  for (const std::string& text : pending->headerText) pending->headers.push_back(text.c_str());
  pending->headers.push_back(nullptr);

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  const char* method = pending->request.method == HttpMethod::Post ? "POST" : "GET";
  std::strncpy(attr.requestMethod, method, sizeof attr.requestMethod - 1);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  // Emscripten reports statuses outside 2xx through onerror, so both lead to OnEnd, which tells a
  // 304 or 404 from a failed request by its status.
  attr.onsuccess = &OnEnd;
  attr.onerror = &OnEnd;
  attr.onprogress = &OnProgress;
  // The browser has no separate connect timeout: the whole transfer's limit covers it.
  attr.timeoutMSecs = static_cast<unsigned long>(pending->request.timeout.count());
  attr.requestHeaders = pending->headers.data();
  if (pending->request.method == HttpMethod::Post) {
    attr.requestData = pending->request.body.data();
    attr.requestDataSize = pending->request.body.size();
  }
  // From here the record belongs to the fetch, and OnEnd deletes it.
  Pending* raw = pending.release();
  attr.userData = raw;
  // Without a fetch no callback will come, so the record is reclaimed and the failure reported
  // here.
  if (!emscripten_fetch(&attr, raw->request.url.c_str())) {
    std::unique_ptr<Pending> failed(raw);
    failed->done(Failure("the browser refused to start the request"));
  }
}

}  // namespace kits::http
