#pragma once
#include <string>

namespace Constants {

// The store's name; its page address is a deployment setting (DeploymentSettings::storeUrl).
struct CAppStore {
  static inline const std::string GooglePlay = "Google Play";
};

}  // namespace Constants
