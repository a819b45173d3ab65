#pragma once
#include <algorithm>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "kits/remote_config/IRemoteConfigClient.hpp"

namespace testing_support {

// Remote values set by the test; every read is recorded with its key, getter type and default.
class FakeRemoteConfig final : public kits::remote_config::IRemoteConfigClient {
 public:
  using Value = std::variant<int, bool, float, std::string>;
  struct Read {
    std::string key;
    std::string type;
    Value defaultValue;
    bool operator==(const Read&) const = default;
  };

  std::map<std::string, Value> values;
  mutable std::vector<Read> reads;

  int GetInt(const std::string& key, int defaultValue) const override { return Get(key, "int", defaultValue); }
  bool GetBool(const std::string& key, bool defaultValue) const override { return Get(key, "bool", defaultValue); }
  float GetFloat(const std::string& key, float defaultValue) const override { return Get(key, "float", defaultValue); }
  std::string GetString(const std::string& key, const std::string& defaultValue) const override {
    return Get(key, "string", defaultValue);
  }

  // How often the key was read, whatever the getter.
  int ReadCount(const std::string& key) const {
    return static_cast<int>(std::count_if(reads.begin(), reads.end(), [&](const Read& r) { return r.key == key; }));
  }

 private:
  // Like the real client: a value of another type gives the default.
  template <class T>
  T Get(const std::string& key, const char* type, T defaultValue) const {
    reads.push_back({key, type, defaultValue});
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : defaultValue;
  }
};

}  // namespace testing_support
