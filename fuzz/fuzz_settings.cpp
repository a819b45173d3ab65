// The deployment settings file: any bytes load to settings, a file that is no JSON object (even
// with its numbers past the double range taken as nulls) gives exactly the built-in defaults,
// and that taking never changes a document a parser accepts.
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz/FuzzSupport.hpp"
#include "src/settings/DeploymentSettings.hpp"
#include "src/settings/JsonNumbers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz::Folder() + "/settings.json";
  const std::string_view bytes = fuzz::Bytes(data, size);
  fuzz::WriteFile(path, bytes);
  Settings::DeploymentSettings loaded = Settings::DeploymentSettings::Load(path);
  auto parsed = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
  const std::string tolerant = Settings::JsonNumbers::OutOfRangeAsNull(bytes);
  if (!parsed.is_discarded() && tolerant != bytes) fuzz::Fail("a document a parser accepts was changed");
  if (parsed.is_discarded()) parsed = nlohmann::json::parse(tolerant, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object() && !(loaded == Settings::DeploymentSettings{})) {
    fuzz::Fail("a file that is no JSON object changed the settings");
  }
  return 0;
}
