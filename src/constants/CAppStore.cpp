/*
 * Reads the store address from the current deployment settings on each call, keeping no copy.
 */
#include "src/constants/CAppStore.hpp"

#include "src/settings/DeploymentSettings.hpp"

namespace Constants {

std::string CAppStore::UrlGooglePlay() { return Settings::DeploymentSettings::Current().storeUrl; }

}  // namespace Constants
