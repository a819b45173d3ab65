#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kits/http/HttpCancellation.hpp"

namespace kits::http {

enum class HttpMethod { Get, Post };

// Called from the transfer's thread with fractions in [0, 1] (0 while a total is unknown).
// Returning false aborts the transfer.
using ProgressCallback = std::function<bool(double uploadFraction, double downloadFraction)>;

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  // Only https:// is accepted; redirects are not followed.
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  // Sent with POST.
  std::string body;
  std::chrono::milliseconds connectTimeout{10000};
  // Limit for the whole transfer, connection included.
  std::chrono::milliseconds timeout{30000};
  // PEM file of the certificate authorities to trust; empty: the system's.
  std::string caFile;
  // A longer response body fails the request instead of filling memory.
  std::size_t maxResponseBytes = std::size_t{1024} * 1024;
  ProgressCallback progress;
  // Cancelling it aborts the transfer within a moment (the response says `aborted`).
  std::shared_ptr<HttpCancellation> cancellation;
};

}  // namespace kits::http
