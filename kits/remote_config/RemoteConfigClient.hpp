#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "kits/common/KitWorker.hpp"
#include "kits/http/HttpRequest.hpp"
#include "kits/http/HttpResponse.hpp"
#include "kits/remote_config/IRemoteConfigClient.hpp"
#include "kits/remote_config/RemoteConfigOptions.hpp"

namespace kits::remote_config {

// Values from a flat JSON object (key to number, boolean or string).
//
// At construction the default file and then the cache file of the data folder are read; cached
// keys override default keys. With an endpoint, one fetch runs on a worker thread, conditional on
// the cached document's ETag and Last-Modified: a 304 keeps the cache silently; a good document
// replaces the cached keys from the next read on and becomes the new cache with its validators.
// Bad files or responses are logged once and leave the values as they were.
//
// Typing: GetInt takes integral numbers in the int32 range (6 and 6.0, not 6.5); GetBool only
// JSON true/false (not 0/1, not "true"); GetFloat any number within the float range; GetString
// only strings. A value of another type yields the caller's default and one warning per key.
class RemoteConfigClient final : public IRemoteConfigClient {
 public:
  explicit RemoteConfigClient(RemoteConfigOptions options = {});
  // Aborts a fetch in flight at once and waits for the worker thread.
  ~RemoteConfigClient() override;
  RemoteConfigClient(const RemoteConfigClient&) = delete;
  RemoteConfigClient& operator=(const RemoteConfigClient&) = delete;

  int GetInt(const std::string& key, int defaultValue) const override;
  bool GetBool(const std::string& key, bool defaultValue) const override;
  float GetFloat(const std::string& key, float defaultValue) const override;
  std::string GetString(const std::string& key, const std::string& defaultValue) const override;

 private:
  struct Document;

  std::shared_ptr<const Document> Snapshot() const;
  http::HttpRequest FetchRequest();
  // Takes a fetched document (or logs why there is none).
  void Apply(const http::HttpResponse& response);

  RemoteConfigOptions _options;
  std::string _folder;
  std::shared_ptr<const Document> _defaults;
  mutable std::mutex _mutex;
  std::shared_ptr<const Document> _current;
  // What the cache file held at construction; read by the worker only after.
  bool _hasCache = false;
  std::string _etag;
  std::string _lastModified;
  common::KitWorker _worker;
};

}  // namespace kits::remote_config
