#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "kits/user_report/UserReport.hpp"

namespace kits::user_report {

// Frame-time and memory samples: every `framesPerMeasure` frames one sample of the average and
// longest frame over those frames and the resident memory; the newest `capacity` are kept.
// Main thread only.
class FrameMeasures {
 public:
  using ResidentBytes = std::function<std::int64_t()>;

  FrameMeasures(std::size_t capacity, int framesPerMeasure, ResidentBytes residentBytes);

  // Starts afresh with new limits.
  void Reset(std::size_t capacity, int framesPerMeasure);
  // One frame that took `frameSeconds`, at wall-clock `unixMs`.
  void AddFrame(double frameSeconds, std::int64_t unixMs);
  // Oldest first.
  std::vector<FrameMeasure> Snapshot() const { return {_measures.begin(), _measures.end()}; }

  // Resident memory of this process from /proc/self/statm; 0 when it cannot be read.
  static std::int64_t ProcessResidentBytes();

 private:
  std::size_t _capacity;
  int _framesPerMeasure;
  ResidentBytes _residentBytes;
  std::deque<FrameMeasure> _measures;
  std::int64_t _frames = 0;
  int _inSample = 0;
  double _sampleSum = 0;
  double _sampleMax = 0;
};

}  // namespace kits::user_report
