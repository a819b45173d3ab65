#include "engine/core/Host.hpp"

namespace engine {

bool Host::IsBrowserPage() { return false; }

}  // namespace engine
