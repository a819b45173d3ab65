#pragma once
#include <chrono>
#include <cstddef>
#include <string>

namespace kits::remote_config {

struct RemoteConfigOptions {
  // Folder of the default and cache files; empty: the application's persistent data folder.
  std::string dataFolder;
  // Shipped with the app; its values apply when nothing was fetched yet.
  std::string defaultFileName = "remote_config_default.json";
  // The last good fetched document, used from the next start on.
  std::string cacheFileName = "remote_config_cache.json";
  // https:// address of the document; empty: no fetch.
  std::string endpointUrl;
  // PEM file of the certificate authorities to trust; empty: the system's.
  std::string caFile;
  // Larger documents (file or response) are refused.
  std::size_t maxDocumentBytes = std::size_t{64} * 1024;
  std::chrono::milliseconds connectTimeout{10000};
  std::chrono::milliseconds fetchTimeout{10000};
};

}  // namespace kits::remote_config
