/*
 * Sums up frame times until a sample is full, then stores its average, its maximum and the current
 * memory use in a bounded queue. Reset empties both the queue and the sample under way.
 */
#include "kits/user_report/FrameMeasures.hpp"

#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace kits::user_report {

FrameMeasures::FrameMeasures(std::size_t capacity, int framesPerMeasure, ResidentBytes residentBytes)
    : _capacity(capacity), _framesPerMeasure(std::max(framesPerMeasure, 1)), _residentBytes(std::move(residentBytes)) {
  if (!_residentBytes) _residentBytes = &FrameMeasures::ProcessResidentBytes;
}

void FrameMeasures::Reset(std::size_t capacity, int framesPerMeasure) {
  _capacity = capacity;
  _framesPerMeasure = std::max(framesPerMeasure, 1);
  _measures.clear();
  _frames = 0;
  _inSample = 0;
  _sampleSum = 0;
  _sampleMax = 0;
}

void FrameMeasures::AddFrame(double frameSeconds, std::int64_t unixMs) {
  ++_frames;
  ++_inSample;
  _sampleSum += frameSeconds;
  _sampleMax = std::max(_sampleMax, frameSeconds);
  if (_inSample < _framesPerMeasure) return;
  // With no capacity nothing is stored and memory is not read, but frames are still counted.
  if (_capacity > 0) {
    FrameMeasure measure;
    measure.frame = _frames;
    measure.unixMs = unixMs;
    // Frames of 10, 20 and 30 ms in a sample of three give an average of 20 and a maximum of 30.
    measure.frameTimeAverageMs = _sampleSum / _inSample * 1000.0;
    measure.frameTimeMaxMs = _sampleMax * 1000.0;
    measure.residentBytes = _residentBytes();
    if (_measures.size() == _capacity) _measures.pop_front();
    _measures.push_back(measure);
  }
  _inSample = 0;
  _sampleSum = 0;
  _sampleMax = 0;
}

std::int64_t FrameMeasures::ProcessResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long long sizePages = 0;
  long long residentPages = 0;
  // The second number in statm is the resident size in pages, hence the multiplication by the page
  // size.
  if (!(statm >> sizePages >> residentPages)) return 0;
  long pageSize = sysconf(_SC_PAGESIZE);
  return pageSize > 0 ? static_cast<std::int64_t>(residentPages) * pageSize : 0;
}

}  // namespace kits::user_report
