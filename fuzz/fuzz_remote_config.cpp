// The remote settings documents: the shipped default file and the cached last fetch. Input: the
// default document, a NUL byte, the cached one (no NUL: the cache only). Every key either
// document names is then read as each type.
#include <nlohmann/json.hpp>

#include <cmath>
#include <set>
#include <string>

#include "fuzz/FuzzSupport.hpp"
#include "kits/remote_config/RemoteConfigClient.hpp"

namespace {

void CollectKeys(std::string_view text, std::set<std::string>& keys) {
  auto parsed = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object()) return;
  for (auto it = parsed.begin(); it != parsed.end() && keys.size() < 64; ++it) keys.insert(it.key());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = fuzz::Folder();
  const std::string_view input = fuzz::Bytes(data, size);
  const std::size_t split = input.find('\0');
  const std::string_view defaults = split == std::string_view::npos ? std::string_view() : input.substr(0, split);
  const std::string_view cached = split == std::string_view::npos ? input : input.substr(split + 1);

  kits::remote_config::RemoteConfigOptions options;
  options.dataFolder = folder;
  fuzz::WriteFile(folder + "/" + options.defaultFileName, defaults);
  fuzz::WriteFile(folder + "/" + options.cacheFileName, cached);
  std::set<std::string> keys = {"", "a"};
  CollectKeys(defaults, keys);
  CollectKeys(cached, keys);

  kits::remote_config::RemoteConfigClient client(options);
  for (const std::string& key : keys) {
    client.GetInt(key, 1);
    client.GetBool(key, true);
    float f = client.GetFloat(key, 0.5f);
    if (std::isnan(f) || std::isinf(f)) fuzz::Fail("a float setting read as " + std::to_string(f));
    client.GetString(key, "d");
  }
  return 0;
}
