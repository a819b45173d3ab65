#pragma once
#include <map>
#include <string>

#include "kits/remote_config/IRemoteConfigClient.hpp"

namespace ads_tests {

// Remote values set by the test; any other key gives the caller's default.
class FakeRemoteConfig final : public kits::remote_config::IRemoteConfigClient {
 public:
  std::map<std::string, int> ints;
  std::map<std::string, bool> bools;
  // How often each bool key was read.
  mutable std::map<std::string, int> boolReads;

  int GetInt(const std::string& key, int defaultValue) const override {
    auto it = ints.find(key);
    return it == ints.end() ? defaultValue : it->second;
  }
  bool GetBool(const std::string& key, bool defaultValue) const override {
    ++boolReads[key];
    auto it = bools.find(key);
    return it == bools.end() ? defaultValue : it->second;
  }
  float GetFloat(const std::string&, float defaultValue) const override { return defaultValue; }
  std::string GetString(const std::string&, const std::string& defaultValue) const override { return defaultValue; }
};

}  // namespace ads_tests
