/*
 * Layers a process-wide map of typed values over the remote-configuration client, so that a read
 * looks in the map first and goes to the client only when the key is missing there. The map is
 * consulted at read time, so a value may be set before or after the client is wrapped. Teardown
 * empties the map but leaves the wrap, which then passes reads straight through.
 */
#include "src/tools/LocalRemoteSettings.hpp"

#include <map>
#include <memory>
#include <utility>

#include "engine/core/Lifetime.hpp"
#include "kits/remote_config/IRemoteConfigClient.hpp"
#include "src/modules/external/KitClients.hpp"

namespace Tools {
namespace {

using kits::remote_config::IRemoteConfigClient;

std::map<std::string, LocalRemoteSettings::Value>& Local() {
  static std::map<std::string, LocalRemoteSettings::Value> local;
  return local;
}

// The client as the game reads it: the settings given locally answer first.
class WithLocalSettings final : public IRemoteConfigClient {
 public:
  explicit WithLocalSettings(std::shared_ptr<IRemoteConfigClient> client) : _client(std::move(client)) {}

  int GetInt(const std::string& key, int defaultValue) const override {
    // A local key ends the lookup even when its type does not fit: with a bool stored, this
    // returns defaultValue and the client is not asked.
    if (auto* v = Find(key)) return Read<int>(*v, defaultValue);
    return _client->GetInt(key, defaultValue);
  }
  bool GetBool(const std::string& key, bool defaultValue) const override {
    if (auto* v = Find(key)) return Read<bool>(*v, defaultValue);
    return _client->GetBool(key, defaultValue);
  }
  float GetFloat(const std::string& key, float defaultValue) const override {
    // A value stored as the int 3 reads as 3.0f. The reverse does not hold: GetInt on a stored
    // float gives the default.
    if (auto* v = Find(key))
      return std::holds_alternative<int>(*v) ? static_cast<float>(std::get<int>(*v)) : Read<float>(*v, defaultValue);
    return _client->GetFloat(key, defaultValue);
  }
  std::string GetString(const std::string& key, const std::string& defaultValue) const override {
    if (auto* v = Find(key)) return Read<std::string>(*v, defaultValue);
    return _client->GetString(key, defaultValue);
  }

 private:
  static const LocalRemoteSettings::Value* Find(const std::string& key) {
    // The pointer leads into the map itself, so it must be used at once, before a Set or a
    // teardown changes the entry.
    auto it = Local().find(key);
    return it == Local().end() ? nullptr : &it->second;
  }
  template <class T>
  static T Read(const LocalRemoteSettings::Value& v, T defaultValue) {
    return std::holds_alternative<T>(v) ? std::get<T>(v) : defaultValue;
  }

  std::shared_ptr<IRemoteConfigClient> _client;
};

bool g_teardownRegistered = false;

}  // namespace

void LocalRemoteSettings::Install() {
  Modules::External::KitClients::SetRemoteConfigWrap([](std::shared_ptr<IRemoteConfigClient> client) {
    return std::make_shared<WithLocalSettings>(std::move(client));
  });
}

void LocalRemoteSettings::Set(const std::string& key, Value value) {
  // Setting a key again replaces its value and possibly its type.
  Local()[key] = std::move(value);
  if (g_teardownRegistered) return;
  g_teardownRegistered = true;
  engine::Lifetime::OnTeardown([] {
    Local().clear();
    g_teardownRegistered = false;
  });
}

}  // namespace Tools
