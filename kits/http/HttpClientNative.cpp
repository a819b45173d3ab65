#include "kits/http/HttpClient.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

namespace kits::http {
namespace {

// curl_global_init is not safe to race with itself or with other curl calls on older builds.
bool GlobalInit() {
  static std::once_flag once;
  static CURLcode result = CURLE_OK;
  std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
  return result == CURLE_OK;
}

struct Transfer {
  const HttpRequest* request = nullptr;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  bool tooLarge = false;
  bool aborted = false;
};

std::string_view Trim(std::string_view text) {
  auto space = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// Called once per header line, status line and the blank line that ends the header included.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  std::size_t bytes = size * count;
  std::string_view line(data, bytes);
  if (line.substr(0, 5) == "HTTP/") {
    // A new response starts (after a 100 Continue, say): only the final one's fields count.
    transfer->headers.clear();
    return bytes;
  }
  std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return bytes;  // the blank line, or not a field
  transfer->headers.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
  return bytes;
}

std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  std::size_t bytes = size * count;
  if (transfer->body.size() + bytes > transfer->request->maxResponseBytes) {
    transfer->tooLarge = true;
    return 0;  // makes curl fail the transfer with CURLE_WRITE_ERROR
  }
  transfer->body.append(data, bytes);
  return bytes;
}

double Fraction(curl_off_t now, curl_off_t total) {
  if (total <= 0) return 0.0;
  if (now >= total) return 1.0;
  return static_cast<double>(now) / static_cast<double>(total);
}

int OnProgress(void* user, curl_off_t downloadTotal, curl_off_t downloadNow, curl_off_t uploadTotal,
               curl_off_t uploadNow) {
  auto* transfer = static_cast<Transfer*>(user);
  const ProgressCallback& progress = transfer->request->progress;
  if (!progress) return 0;
  if (progress(Fraction(uploadNow, uploadTotal), Fraction(downloadNow, downloadTotal))) return 0;
  transfer->aborted = true;
  return 1;
}

struct EasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Runs one easy handle on its own multi handle, so that a cancellation from another thread can
// wake the wait (curl_multi_wakeup) instead of waiting for the next progress report.
class MultiTransfer {
 public:
  MultiTransfer(CURL* easy, std::shared_ptr<HttpCancellation> cancellation)
      : _easy(easy), _multi(curl_multi_init()), _cancellation(std::move(cancellation)) {}
  ~MultiTransfer() {
    // The wake must be gone before the multi handle it points at.
    if (_cancellation) _cancellation->RemoveWake();
    if (_multi) {
      if (_added) curl_multi_remove_handle(_multi, _easy);
      curl_multi_cleanup(_multi);
    }
  }
  MultiTransfer(const MultiTransfer&) = delete;
  MultiTransfer& operator=(const MultiTransfer&) = delete;

  enum class Outcome { Done, Cancelled, Failed };

  // Done: `result` holds the transfer's code. Failed: `error` says why.
  Outcome Run(CURLcode& result, std::string& error) {
    if (!_multi) {
      error = "libcurl could not create a transfer";
      return Outcome::Failed;
    }
    if (_cancellation) {
      CURLM* multi = _multi;
      if (!_cancellation->InstallWake([multi] { curl_multi_wakeup(multi); })) return Outcome::Cancelled;
    }
    if (CURLMcode mc = curl_multi_add_handle(_multi, _easy); mc != CURLM_OK) {
      error = curl_multi_strerror(mc);
      return Outcome::Failed;
    }
    _added = true;
    for (;;) {
      int running = 0;
      if (CURLMcode mc = curl_multi_perform(_multi, &running); mc != CURLM_OK) {
        error = curl_multi_strerror(mc);
        return Outcome::Failed;
      }
      if (running == 0) break;
      if (_cancellation && _cancellation->IsCancelled()) return Outcome::Cancelled;
      // At most a second between turns, so the progress callback keeps its usual rhythm.
      if (CURLMcode mc = curl_multi_poll(_multi, nullptr, 0, 1000, nullptr); mc != CURLM_OK) {
        error = curl_multi_strerror(mc);
        return Outcome::Failed;
      }
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(_multi, &left)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == _easy) {
        result = message->data.result;
        return Outcome::Done;
      }
    }
    error = "libcurl reported no result";
    return Outcome::Failed;
  }

 private:
  CURL* _easy;
  CURLM* _multi;
  std::shared_ptr<HttpCancellation> _cancellation;
  bool _added = false;
};

HttpResponse Failure(std::string error) {
  HttpResponse response;
  response.error = std::move(error);
  return response;
}

}  // namespace

HttpResponse HttpClient::Send(const HttpRequest& request) {
  if (!GlobalInit()) return Failure("libcurl could not be initialised");
  std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
  if (!curl) return Failure("libcurl could not create a transfer");
  CURL* h = curl.get();

  Transfer transfer;
  transfer.request = &request;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  std::unique_ptr<curl_slist, ListDeleter> headers;
  auto append = [&headers](const std::string& line) {
    // On failure curl leaves the list as it was.
    curl_slist* head = curl_slist_append(headers.get(), line.c_str());
    if (!head) return false;
    (void)headers.release();
    headers.reset(head);
    return true;
  };
  for (const auto& [name, value] : request.headers) {
    std::string line = name;
    line += ": ";
    line += value;
    if (!append(line)) return Failure("out of memory for request headers");
  }
  // Without this curl waits for a "100 Continue" before larger bodies.
  if (request.method == HttpMethod::Post && !append("Expect:")) {
    return Failure("out of memory for request headers");
  }

  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  // Plain http would bypass the certificate check entirely.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, request.caFile.c_str());
  // Signals cannot be used for timeouts in a multi-threaded process.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes));
  curl_easy_setopt(h, CURLOPT_USERAGENT, "zobrin-run");
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnWrite);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
#if LIBCURL_VERSION_NUM >= 0x075700
  // A cancelled transfer must not wait for a name lookup still in progress.
  curl_easy_setopt(h, CURLOPT_QUICK_EXIT, 1L);
#endif
  if (headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  if (request.method == HttpMethod::Post) {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  } else {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  }

  CURLcode rc = CURLE_OK;
  std::string multiError;
  MultiTransfer::Outcome outcome = MultiTransfer(h, request.cancellation).Run(rc, multiError);

  HttpResponse response;
  if (outcome == MultiTransfer::Outcome::Cancelled) {
    response.aborted = true;
    response.error = "aborted";
    return response;
  }
  if (outcome == MultiTransfer::Outcome::Failed) return Failure(multiError);
  response.aborted = transfer.aborted;
  if (rc != CURLE_OK) {
    if (transfer.aborted) {
      response.error = "aborted";
    } else if (transfer.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
      response.error = "response larger than " + std::to_string(request.maxResponseBytes) + " bytes";
    } else {
      response.error = curl_easy_strerror(rc);
      if (errorBuffer[0] != '\0') response.error += std::string(": ") + errorBuffer;
    }
    return response;
  }
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  response.status = status;
  response.body = std::move(transfer.body);
  response.headers = std::move(transfer.headers);
  return response;
}

}  // namespace kits::http
