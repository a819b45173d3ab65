#include "kits/http/HttpClient.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>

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
  bool tooLarge = false;
  bool aborted = false;
};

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
    if (!append(name + ": " + value)) return Failure("out of memory for request headers");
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
  if (headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  if (request.method == HttpMethod::Post) {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  } else {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  }

  CURLcode rc = curl_easy_perform(h);

  HttpResponse response;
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
  return response;
}

}  // namespace kits::http
