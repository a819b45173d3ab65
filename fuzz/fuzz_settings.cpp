// The deployment settings file: any bytes load to settings, and a file that is no JSON object
// gives exactly the built-in defaults.
#include <nlohmann/json.hpp>

#include <string>

#include "fuzz/FuzzSupport.hpp"
#include "src/settings/DeploymentSettings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz::Folder() + "/settings.json";
  const std::string_view bytes = fuzz::Bytes(data, size);
  fuzz::WriteFile(path, bytes);
  Settings::DeploymentSettings loaded = Settings::DeploymentSettings::Load(path);
  auto parsed = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object() && !(loaded == Settings::DeploymentSettings{})) {
    fuzz::Fail("a file that is no JSON object changed the settings");
  }
  return 0;
}
