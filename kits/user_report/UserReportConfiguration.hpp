#pragma once

namespace kits::user_report {

enum class MetricsGatheringMode {
  // Frame measures are taken by the client's per-frame update.
  Automatic,
  // Nothing is sampled by the client.
  Disabled,
};

// How much a report carries; given when the client is configured.
struct UserReportConfiguration {
  // Lines of the game's log kept for a report.
  int maximumEventCount = 100;
  // Frame measures kept for a report.
  int maximumMeasureCount = 300;
  // Frames per frame measure.
  int framesPerMeasure = 60;
  // Screenshots kept for a report; this client takes none, so only 0 is meaningful.
  int maximumScreenshotCount = 0;
  MetricsGatheringMode metricsGatheringMode = MetricsGatheringMode::Automatic;
};

}  // namespace kits::user_report
