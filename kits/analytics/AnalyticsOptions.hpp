#pragma once
#include <chrono>
#include <cstddef>
#include <string>

namespace kits::analytics {

struct AnalyticsOptions {
  // Folder of the outbox file; empty: the application's persistent data folder.
  std::string dataFolder;
  // One JSON event a line, oldest first; events wait here until the collector accepted them.
  std::string outboxFileName = "analytics_outbox.jsonl";
  // Past this size the oldest events are dropped.
  std::size_t maxOutboxBytes = 256 * 1024;
  // https:// address that takes POSTed JSON arrays of events; empty: events only go to the outbox.
  std::string collectorUrl;
  // PEM file of the certificate authorities to trust; empty: the system's.
  std::string caFile;
  std::size_t maxBatchEvents = 50;
  // Delay after the first failed upload; doubles per failure up to maxBackoff (with jitter).
  std::chrono::milliseconds initialBackoff{1000};
  std::chrono::milliseconds maxBackoff{5 * 60 * 1000};
  std::chrono::milliseconds connectTimeout{10000};
  std::chrono::milliseconds requestTimeout{30000};
  // At most one warning per kind of failure in this interval.
  std::chrono::milliseconds warningInterval{10 * 60 * 1000};
};

}  // namespace kits::analytics
