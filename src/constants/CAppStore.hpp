#pragma once
#include <string>

namespace Constants {

struct CAppStore {
  static inline const std::string GooglePlay = "Google Play";
  // The store page address is a deployment setting (DeploymentSettings::storeUrl); this reads it.
  static std::string UrlGooglePlay();
};

}  // namespace Constants
