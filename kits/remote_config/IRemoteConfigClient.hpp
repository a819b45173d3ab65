#pragma once
#include <string>

namespace kits::remote_config {

// Remotely tuned values. Every read names its key and the caller's default, which comes back
// whenever the key is absent or holds a value of another type. Reads are cheap and never block
// on the network.
class IRemoteConfigClient {
 public:
  virtual ~IRemoteConfigClient() = default;
  virtual int GetInt(const std::string& key, int defaultValue) const = 0;
  virtual bool GetBool(const std::string& key, bool defaultValue) const = 0;
  virtual float GetFloat(const std::string& key, float defaultValue) const = 0;
  virtual std::string GetString(const std::string& key, const std::string& defaultValue) const = 0;
};

}  // namespace kits::remote_config
