/*
 * Serves typed config reads from a document that is replaced whole rather than edited. The
 * constructor lays the cache file's keys over the default file's, publishes the result and, if an
 * endpoint is set, sends one GET. Apply takes the answer on the worker, builds a new document from
 * defaults plus fetched keys, swaps it in under _mutex and then rewrites the cache file. Getters
 * copy the current pointer under the same mutex and search their copy unlocked, so a swap in the
 * middle of a read cannot disturb it.
 */
#include "kits/remote_config/RemoteConfigClient.hpp"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "kits/common/TextFile.hpp"
#include "kits/http/HttpClient.hpp"

namespace kits::remote_config {

using nlohmann::json;

// Shared between threads through pointers to const. The values stay unchanged once published, so
// they need no lock; the warned set does change during reads, hence its own mutex and the mutable
// members.
struct RemoteConfigClient::Document {
  json values = json::object();
  // Keys already reported as wrongly typed; a new document starts afresh.
  mutable std::mutex warnedMutex;
  mutable std::set<std::string> warned;

  // The pointer leads into this document, so the caller must hold its shared_ptr for as long as it
  // uses the result.
  const json* Find(const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? nullptr : &*it;
  }

  // The key must be present, since the result of Find is dereferenced unchecked; the getters call
  // this only after finding it.
  void WarnWrongType(const std::string& key, const char* wanted) const {
    {
      // This lock covers the set alone and is released before the message is built and logged.
      std::lock_guard lock(warnedMutex);
      if (!warned.insert(key).second) return;
    }
    engine::Log::Warning("Remote config: \"" + key + "\" holds " + std::string(Find(key)->type_name()) +
                         ", not " + wanted + "; the default is used");
  }
};

namespace {

// Sets the error only on failure. The text [1, 2] parses but is refused as "a JSON array, not an
// object", because the callers merge key by key.
std::optional<json> Parse(const std::string& text, std::string& error) {
  json parsed = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  if (!parsed.is_object()) {
    error = std::string("a JSON ") + parsed.type_name() + ", not an object";
    return std::nullopt;
  }
  return parsed;
}

// Absent: nothing, silently. Unreadable, too large or malformed: nothing, and one warning.
std::optional<json> LoadFile(const std::filesystem::path& path, std::size_t maxBytes) {
  auto read = common::TextFile::Read(path, maxBytes);
  if (read.status == common::TextFile::Status::Absent) return std::nullopt;
  // Starts with the read's own error; when the read went well, Parse supplies the reason instead.
  std::string error = read.error;
  std::optional<json> parsed;
  if (read.status == common::TextFile::Status::Ok) parsed = Parse(read.content, error);
  if (!parsed) engine::Log::Warning("Remote config: ignoring " + path.string() + ": " + error);
  return parsed;
}

// Room the validators take in the cache file beyond the document.
constexpr std::size_t MaxValidatorBytes = 1024;

// A validator goes back to the server as a header value: printable text of a sane length only.
bool IsValidator(const std::string& text) {
  if (text.size() > MaxValidatorBytes) return false;
  for (char ch : text) {
    // Without the cast, a signed char above 0x7f would be negative and be refused as a control
    // character. Bytes from 0x80 up are let through; line breaks, which would end the header, are
    // not.
    auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7f) return false;
  }
  return true;
}

// A missing, non-string or unacceptable entry becomes the empty string, which FetchRequest takes
// as no validator.
std::string Validator(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return {};
  const auto& text = it->get_ref<const std::string&>();
  return IsValidator(text) ? text : std::string();
}

// The cache file holds the document with the validators it came with, so both are replaced in
// one rename: {"etag": ..., "lastModified": ..., "document": {...}}. Older builds cached the bare
// document; such a file is taken as a document without validators (its values are never objects,
// so it cannot be mistaken for the wrapped form).
struct Cached {
  json document = json::object();
  std::string etag;
  std::string lastModified;
};

Cached Unwrap(json file) {
  Cached cached;
  auto document = file.find("document");
  // {"speed": 3} has no "document" and is taken whole as the bare form, with both validators left
  // empty.
  if (document == file.end() || !document->is_object()) {
    cached.document = std::move(file);
    return cached;
  }
  cached.etag = Validator(file, "etag");
  cached.lastModified = Validator(file, "lastModified");
  cached.document = std::move(*document);
  return cached;
}

// The document limit applies to the document, not to its wrapping.
std::optional<Cached> LoadCache(const std::filesystem::path& path, std::size_t maxDocumentBytes) {
  // A coarse first limit that leaves room for the wrapper: with the default of 65536 bytes it is
  // 131072 + 2048 + 64 = 133184. The exact check on the document follows below.
  auto file = LoadFile(path, 2 * maxDocumentBytes + 2 * MaxValidatorBytes + 64);
  if (!file) return std::nullopt;
  Cached cached = Unwrap(std::move(*file));
  // Measured as compact text, so whitespace in the file does not count against the limit.
  if (cached.document.dump().size() > maxDocumentBytes) {
    engine::Log::Warning("Remote config: ignoring " + path.string() + ": its document is larger than " +
                         std::to_string(maxDocumentBytes) + " bytes");
    return std::nullopt;
  }
  return cached;
}

std::string Wrap(const json& document, const http::HttpResponse& response) {
  json file = json::object();
  const std::string* etag = response.Header("ETag");
  // An unacceptable validator is left out, but the document is still cached.
  if (etag && IsValidator(*etag)) file["etag"] = *etag;
  const std::string* lastModified = response.Header("Last-Modified");
  if (lastModified && IsValidator(*lastModified)) file["lastModified"] = *lastModified;
  file["document"] = document;
  // IsValidator lets bytes from 0x80 up pass, and they need not be valid UTF-8. The replace
  // handler substitutes them where the default one would throw.
  return file.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<int> AsInt(const json& value) {
  // The library counts unsigned values as integers too. They are handled apart because a large one
  // read as int64 would wrap: 18446744073709551615 would turn into -1.
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    auto n = value.get<std::int64_t>();
    if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) {
      return std::nullopt;
    }
    return static_cast<int>(n);
  }
  if (value.is_number_unsigned()) {
    auto n = value.get<std::uint64_t>();
    // 3000000000 ends here, being above 2147483647.
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
    return static_cast<int>(n);
  }
  if (value.is_number_float()) {
    double d = value.get<double>();
    if (!std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
    // Checked before the cast, as converting an out-of-range double to int is undefined behaviour.
    // A double holds both int32 limits exactly, so the comparison loses nothing.
    if (d < std::numeric_limits<std::int32_t>::min() || d > std::numeric_limits<std::int32_t>::max()) {
      return std::nullopt;
    }
    return static_cast<int>(d);
  }
  return std::nullopt;
}

// Integers are accepted as well, so 3 reads as 3.0f. The size is tested while still a double: 1e39
// is refused rather than converted.
std::optional<float> AsFloat(const json& value) {
  if (!value.is_number()) return std::nullopt;
  double d = value.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return std::nullopt;
  return static_cast<float>(d);
}

}  // namespace

RemoteConfigClient::RemoteConfigClient(RemoteConfigOptions options) : _options(std::move(options)) {
  _folder = _options.dataFolder.empty() ? engine::Application::PersistentDataPath() : _options.dataFolder;
  const std::filesystem::path folder(_folder);

  auto defaults = std::make_shared<Document>();
  if (auto loaded = LoadFile(folder / _options.defaultFileName, _options.maxDocumentBytes)) {
    defaults->values = std::move(*loaded);
  }
  auto current = std::make_shared<Document>();
  // A copy, because Apply later needs the defaults without any cached keys mixed in.
  current->values = defaults->values;
  if (auto cached = LoadCache(folder / _options.cacheFileName, _options.maxDocumentBytes)) {
    // Merged per key: defaults {a: 1, b: 2} with cache {b: 5} give {a: 1, b: 5}.
    for (auto& [key, value] : cached->document.items()) current->values[key] = value;
    _hasCache = true;
    _etag = std::move(cached->etag);
    _lastModified = std::move(cached->lastModified);
  }
  // Both documents and the cache fields must be set before Send below, because Apply may run on
  // the worker from then on and reads _defaults and _hasCache without a lock.
  _defaults = std::move(defaults);
  _current = std::move(current);

  if (_options.endpointUrl.empty()) return;
  // The answer comes on the worker (the desktop's thread, or the page's event loop), unless this
  // client is gone by then.
  _worker.Send(FetchRequest(), [this](const http::HttpResponse& response) { Apply(response); });
}

// The callback captures this, so the worker has to stop before the members it uses are destroyed.
RemoteConfigClient::~RemoteConfigClient() { _worker.Stop(); }

// The copied pointer keeps its document alive even if Apply replaces _current straight afterwards.
std::shared_ptr<const RemoteConfigClient::Document> RemoteConfigClient::Snapshot() const {
  std::lock_guard lock(_mutex);
  return _current;
}

int RemoteConfigClient::GetInt(const std::string& key, int defaultValue) const {
  auto document = Snapshot();
  const json* value = document->Find(key);
  // An absent key is normal and stays silent; only a present value of the wrong type is logged.
  // The other getters follow the same pattern.
  if (!value) return defaultValue;
  if (auto n = AsInt(*value)) return *n;
  document->WarnWrongType(key, "an integer in the int32 range");
  return defaultValue;
}

bool RemoteConfigClient::GetBool(const std::string& key, bool defaultValue) const {
  auto document = Snapshot();
  const json* value = document->Find(key);
  if (!value) return defaultValue;
  if (value->is_boolean()) return value->get<bool>();
  document->WarnWrongType(key, "a boolean");
  return defaultValue;
}

float RemoteConfigClient::GetFloat(const std::string& key, float defaultValue) const {
  auto document = Snapshot();
  const json* value = document->Find(key);
  if (!value) return defaultValue;
  if (auto f = AsFloat(*value)) return *f;
  document->WarnWrongType(key, "a number in the float range");
  return defaultValue;
}

std::string RemoteConfigClient::GetString(const std::string& key, const std::string& defaultValue) const {
  auto document = Snapshot();
  const json* value = document->Find(key);
  if (!value) return defaultValue;
  // Returned as a copy, so the result outlives the snapshot.
  if (value->is_string()) return value->get<std::string>();
  document->WarnWrongType(key, "a string");
  return defaultValue;
}

http::HttpRequest RemoteConfigClient::FetchRequest() {
  http::HttpRequest request;
  request.method = http::HttpMethod::Get;
  request.url = _options.endpointUrl;
  request.headers = {{"Accept", "application/json"}};
  // Validators only go with a document to fall back on: a 304 must have something to keep.
  if (_hasCache && !_etag.empty()) request.headers.emplace_back("If-None-Match", _etag);
  if (_hasCache && !_lastModified.empty()) request.headers.emplace_back("If-Modified-Since", _lastModified);
  request.connectTimeout = _options.connectTimeout;
  request.timeout = _options.fetchTimeout;
  request.caFile = _options.caFile;
  request.maxResponseBytes = _options.maxDocumentBytes;
  return request;
}

void RemoteConfigClient::Apply(const http::HttpResponse& response) {
  if (response.aborted) return;  // shutting down
  // A 304 without a cache is not accepted here; it falls through to the status check and is logged
  // as a failed fetch.
  if (response.error.empty() && response.status == 304 && _hasCache) {
    engine::Log::Debug("Remote config: not modified; keeping the cached values");
    return;
  }

  std::string error;
  std::optional<json> fetched;
  if (!response.error.empty()) {
    error = response.error;
  } else if (response.status != 200) {
    error = "HTTP status " + std::to_string(response.status);
  } else {
    fetched = Parse(response.body, error);
  }
  if (!fetched) {
    engine::Log::Warning("Remote config: fetch failed (" + error + "); keeping the cached or default values");
    return;
  }

  auto next = std::make_shared<Document>();
  // Starts from the defaults, not from _current, so a key the server has dropped goes back to its
  // default. With default a = 1, cached a = 5 and no a in the answer, a reads 1.
  next->values = _defaults->values;
  for (auto& [key, value] : fetched->items()) next->values[key] = value;
  {
    std::lock_guard lock(_mutex);
    _current = std::move(next);
  }

  std::string writeError;
  // Only the fetched keys are stored, so defaults are not frozen into the cache. The new values
  // are already in use by now; a failed write costs only their reuse at the next start.
  if (!common::TextFile::WriteAtomically(std::filesystem::path(_folder) / _options.cacheFileName,
                                         Wrap(*fetched, response), writeError)) {
    engine::Log::Warning("Remote config: cannot cache the fetched values: " + writeError);
  }
  engine::Log::Debug("Remote config: fetched " + std::to_string(fetched->size()) + " values");
}

}  // namespace kits::remote_config
