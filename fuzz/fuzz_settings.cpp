// The deployment settings file: any bytes load to settings (defaults where the file is bad),
// the same every time.
#include <string>

#include "fuzz/FuzzSupport.hpp"
#include "src/settings/DeploymentSettings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz::Folder() + "/settings.json";
  fuzz::WriteFile(path, fuzz::Bytes(data, size));
  Settings::DeploymentSettings first = Settings::DeploymentSettings::Load(path);
  if (!(Settings::DeploymentSettings::Load(path) == first)) fuzz::Fail("two loads of one file differ");
  return 0;
}
