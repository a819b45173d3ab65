#pragma once
#include <chrono>
#include <cstddef>
#include <string>

namespace kits::analytics {

struct AnalyticsOptions {
  // Folder of the outbox and install-id files; empty: the application's persistent data folder.
  std::string dataFolder;
  // One JSON event a line, oldest first; events wait here until the server accepted them.
  std::string outboxFileName = "analytics_outbox.jsonl";
  // The random install id sent as every event's distinct_id, made on the first upload.
  std::string installIdFileName = "analytics_install_id";
  // Past this size the oldest events are dropped.
  std::size_t maxOutboxBytes = std::size_t{256} * 1024;
  // https:// base address of the analytics server; batches go to {host}/batch/. Empty: events
  // only go to the outbox.
  std::string host;
  // The project's public key, sent in every batch.
  std::string apiKey;
  // Reported as $app_version; empty: the version this kit was built with.
  std::string appVersion;
  // PEM file of the certificate authorities to trust; empty: the system's.
  std::string caFile;
  // A batch holds at most this many events and this many bytes of outbox lines (a single larger
  // event goes alone), far below what servers take in one request.
  std::size_t maxBatchEvents = 50;
  std::size_t maxBatchBytes = std::size_t{128} * 1024;
  // Delay after the first failed upload; doubles per failure up to maxBackoff (with jitter).
  std::chrono::milliseconds initialBackoff{1000};
  std::chrono::milliseconds maxBackoff{5 * 60 * 1000};
  // A server's Retry-After is honoured up to this long.
  std::chrono::milliseconds maxRetryAfter{60 * 60 * 1000};
  std::chrono::milliseconds connectTimeout{10000};
  std::chrono::milliseconds requestTimeout{30000};
  // At most one warning per kind of failure in this interval.
  std::chrono::milliseconds warningInterval{10 * 60 * 1000};
};

}  // namespace kits::analytics
