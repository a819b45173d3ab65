#include "src/modules/Module.hpp"

namespace Modules {

// Lets unit tests of scene components run against stand-ins without creating the real
// services; kept apart from the registry's own code.
void Module::SetServicesForTests(const Services& services) {
  _services = services;
  TrackCache();
}

}  // namespace Modules
