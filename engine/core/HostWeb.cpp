/*
 * Fixed answers for a browser page, whose process outlives the run.
 */
#include "engine/core/Host.hpp"

namespace engine {

bool Host::IsBrowserPage() { return true; }

bool Host::ProcessEndsWithTheRun() { return false; }

}  // namespace engine
