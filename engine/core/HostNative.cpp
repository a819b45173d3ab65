/*
 * Answers for native builds: not a browser page, and the process ends with the run except on
 * Android or under the address and thread sanitizers.
 */
#include "engine/core/Host.hpp"

namespace engine {

bool Host::IsBrowserPage() { return false; }

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZOBRIN_CHECKS_AT_EXIT 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZOBRIN_CHECKS_AT_EXIT 1
#endif

bool Host::ProcessEndsWithTheRun() {
#if defined(ZOBRIN_CHECKS_AT_EXIT) || defined(__ANDROID__)
  return false;
#else
  return true;
#endif
}

}  // namespace engine
