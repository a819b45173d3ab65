/*
 * Reads the deployment settings from a JSON file, or from a game asset when the file system has
 * none, and lays the valid values over the built-in defaults. Load never gives up on a bad file:
 * trouble with the file as a whole yields all defaults, while a bad field costs only that field,
 * and its name goes into one joint warning. FieldReader does the checking, one instance for the
 * top level and one for the nested house ads, both adding to the same list of bad names. Load only
 * returns its result; it takes a call to SetCurrent to make it what Current hands out, and a mutex
 * guards that shared copy.
 */
#include "src/settings/DeploymentSettings.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/Application.hpp"
#include "engine/core/AssetFile.hpp"
#include "engine/core/FileRead.hpp"
#include "engine/core/Log.hpp"
#include "src/settings/JsonNumbers.hpp"

namespace Settings {
namespace {

using nlohmann::json;

// 1 MiB, or 1048576 bytes. The same limit applies to the asset and to the file, and content of
// exactly this size still passes.
constexpr std::size_t MaxFileBytes = std::size_t{1024} * 1024;

// What a string must look like to be accepted. A value that is not a string is refused under each
// of these rules, Any included.
enum class Text { Any, NonEmpty, HttpsOrEmpty, HttpsBaseOrEmpty, TokenOrEmpty };

// Copies good values into the fields and collects the names of the bad ones.
class FieldReader {
 public:
  // The reader keeps references to the object and to the list, so both must outlive it. The prefix
  // goes before each reported name: "houseAds." with "fillRate" is listed as "houseAds.fillRate".
  FieldReader(const json& object, std::string prefix, std::vector<std::string>& bad)
      : _object(object), _prefix(std::move(prefix)), _bad(bad) {}

  // An absent key keeps the default silently, while a present one of the wrong type, null
  // included, is reported. The field is written only after every check has passed, so a refused
  // value leaves the default in place.
  void String(const char* key, std::string& field, Text rule) {
    const json* value = Find(key);
    if (!value) return;
    if (!value->is_string()) return Bad(key);
    const auto& text = value->get_ref<const std::string&>();
    if (rule == Text::NonEmpty && text.empty()) return Bad(key);
    if (rule == Text::HttpsOrEmpty && !text.empty() && !IsHttps(text)) return Bad(key);
    if (rule == Text::HttpsBaseOrEmpty && !text.empty() && !IsHttpsBase(text)) return Bad(key);
    // No separate test for empty text is needed: IsToken accepts it, as its loop finds nothing to
    // refuse.
    if (rule == Text::TokenOrEmpty && !IsToken(text)) return Bad(key);
    field = text;
  }

  // The match is exact, case included: "Feedback" is refused where "feedback" is allowed.
  void Choice(const char* key, std::string& field, std::initializer_list<std::string_view> allowed) {
    const json* value = Find(key);
    if (!value) return;
    if (!value->is_string() ||
        std::find(allowed.begin(), allowed.end(), value->get_ref<const std::string&>()) == allowed.end()) {
      return Bad(key);
    }
    field = value->get<std::string>();
  }

  void Bool(const char* key, bool& field) {
    const json* value = Find(key);
    if (!value) return;
    if (!value->is_boolean()) return Bad(key);
    field = value->get<bool>();
  }

  void Number(const char* key, float& field, double min, double max) {
    const json* value = Find(key);
    if (!value) return;
    if (!value->is_number()) return Bad(key);
    double d = value->get<double>();
    // Both bounds are allowed values. The range is tested on the double, before the narrowing:
    // with FLT_MAX as the upper bound, 1e39 is refused here instead of overflowing the float. The
    // isfinite test is needed for NaN, which would pass both comparisons.
    if (!std::isfinite(d) || d < min || d > max) return Bad(key);
    field = static_cast<float>(d);
  }

  // The pointer leads into the parsed document, so it is good only while that document lives
  // unchanged. Null means the key is absent; a JSON null still gives a pointer.
  const json* Find(const char* key) const {
    auto it = _object.find(key);
    return it == _object.end() ? nullptr : &*it;
  }

  void Bad(const char* key) { _bad.push_back(_prefix + key); }

 private:
  static bool IsHttps(const std::string& url) {
    static constexpr std::string_view scheme = "https://";
    // Something must follow the scheme: the bare eight characters are refused.
    if (url.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
      // The scheme may be in any letter case. The cast matters because tolower is undefined for
      // negative char values.
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    }
    return true;
  }

  // A base address that paths are appended to: no query, fragment, spaces or control characters.
  static bool IsHttpsBase(const std::string& url) {
    // IsHttps must come first: it guarantees at least nine characters, so the index 8 exists. A
    // slash there would mean an empty host.
    if (!IsHttps(url) || url[std::string_view("https://").size()] == '/') return false;
    for (char ch : url) {
      auto byte = static_cast<unsigned char>(ch);
      // Bytes above 0x7f are let through here, unlike in IsToken.
      if (byte <= 0x20 || byte == 0x7f || ch == '?' || ch == '#') return false;
    }
    return true;
  }
  // Visible ASCII only, as keys are.
  static bool IsToken(const std::string& text) {
    for (char ch : text) {
      auto byte = static_cast<unsigned char>(ch);
      if (byte <= 0x20 || byte >= 0x7f) return false;
    }
    return true;
  }

  const json& _object;
  std::string _prefix;
  std::vector<std::string>& _bad;
};

// Built on first use, so Current and SetCurrent work even while other static objects are still
// being set up.
std::mutex& CurrentMutex() {
  static std::mutex mutex;
  return mutex;
}

// Hold CurrentMutex while using the returned reference.
DeploymentSettings& CurrentSettings() {
  static DeploymentSettings settings;
  return settings;
}

}  // namespace

DeploymentSettings DeploymentSettings::Load(const std::string& path) {
  DeploymentSettings settings;
  auto warnAllDefaults = [&path](const std::string& why) {
    engine::Log::Warning("Settings: " + path + " " + why + "; using the built-in defaults");
  };

  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  std::string content;
  // Tested before ec, since a missing file can set ec as well, and that must lead to the asset and
  // not to the read error below.
  if (status.type() == std::filesystem::file_type::not_found) {
    // Not on the file system: it may be one of the game's assets (on Android, inside the APK).
    auto asset = engine::AssetFile::Read(path, MaxFileBytes);
    if (asset.status == engine::AssetFile::Status::Absent) {
      // Having no file is a normal setup, so this is a debug line and not a warning.
      engine::Log::Debug("Settings: no file at " + path + "; using the built-in defaults");
      return settings;
    }
    if (asset.status != engine::AssetFile::Status::Ok) {
      warnAllDefaults(asset.status == engine::AssetFile::Status::TooLarge
                          ? "is larger than " + std::to_string(MaxFileBytes) + " bytes"
                          : "cannot be read");
      return settings;
    }
    content = std::move(asset.content);
  } else {
    if (ec || !std::filesystem::is_regular_file(status)) {
      warnAllDefaults(ec ? "cannot be read (" + ec.message() + ")" : "is not a regular file");
      return settings;
    }
    // Checked again on the open file: what the name holds may have changed since.
    std::string openError;
    int fd = engine::FileRead::OpenRegular(path, O_RDONLY, openError, engine::FileRead::Links::Follow);
    const bool read = fd >= 0 && engine::FileRead::UpTo(fd, MaxFileBytes, content);
    // Closed before the result is looked at, so the failure returns below cannot leak the
    // descriptor.
    if (fd >= 0) ::close(fd);
    if (!read) {
      warnAllDefaults("cannot be read");
      return settings;
    }
    if (content.size() > MaxFileBytes) {
      warnAllDefaults("is larger than " + std::to_string(MaxFileBytes) + " bytes");
      return settings;
    }
  }

  json root = json::parse(content, nullptr, /*allow_exceptions=*/false);
  // Only the field with a number past the double range is lost (as a null: of the wrong type).
  if (root.is_discarded()) root = json::parse(JsonNumbers::OutOfRangeAsNull(content), nullptr, false);
  // Still unreadable after the numbers were replaced, so the syntax itself is broken; an empty
  // file ends up here too.
  if (root.is_discarded()) {
    warnAllDefaults("is not valid JSON");
    return settings;
  }
  if (!root.is_object()) {
    warnAllDefaults("does not hold a JSON object");
    return settings;
  }

  std::vector<std::string> bad;
  FieldReader top(root, "", bad);
  top.String("storeUrl", settings.storeUrl, Text::NonEmpty);
  top.String("adGameId", settings.adGameId, Text::NonEmpty);
  top.Bool("adTestMode", settings.adTestMode);
  top.String("reportDsn", settings.reportDsn, Text::Any);
  top.Choice("reportItem", settings.reportItem, {"feedback", "event"});
  top.String("remoteSettingsUrl", settings.remoteSettingsUrl, Text::HttpsOrEmpty);
  top.String("analyticsHost", settings.analyticsHost, Text::HttpsBaseOrEmpty);
  top.String("analyticsApiKey", settings.analyticsApiKey, Text::TokenOrEmpty);
  top.String("scoresUrl", settings.scoresUrl, Text::HttpsBaseOrEmpty);
  top.String("caFile", settings.caFile, Text::Any);
  // An absent group keeps its defaults silently. One that is not an object is reported once under
  // its own name, without going into its fields.
  if (const json* houseAds = top.Find("houseAds")) {
    if (!houseAds->is_object()) {
      top.Bad("houseAds");
    } else {
      FieldReader nested(*houseAds, "houseAds.", bad);
      HouseAdsSettings& h = settings.houseAds;
      nested.Number("fillRate", h.fillRate, 0.0, 1.0);
      nested.Number("loadSeconds", h.loadSeconds, 0.0, FLT_MAX);
      nested.Number("videoSeconds", h.videoSeconds, 0.0, FLT_MAX);
      nested.Number("videoSkipAfterSeconds", h.videoSkipAfterSeconds, 0.0, FLT_MAX);
      nested.Number("rewardedSeconds", h.rewardedSeconds, 0.0, FLT_MAX);
    }
  }

  // The key's presence is enough for the warning, whatever its value.
  if (top.Find("analyticsUrl")) {
    engine::Log::Warning("Settings: " + path +
                         ": analyticsUrl is no longer read; set analyticsHost and analyticsApiKey instead");
  }
  // Judged on the final values, so it also covers a key that was refused or left out. Clearing the
  // host means that a non-empty host in the result always comes with a key.
  if (!settings.analyticsHost.empty() && settings.analyticsApiKey.empty()) {
    // A malformed key is named with the other bad fields below: one warning is enough.
    bool keyWasBad = std::find(bad.begin(), bad.end(), "analyticsApiKey") != bad.end();
    if (!keyWasBad) {
      engine::Log::Warning("Settings: " + path +
                           ": analyticsHost is set but analyticsApiKey is empty; events stay on the device");
    }
    settings.analyticsHost.clear();
  }
  if (!bad.empty()) {
    std::string names;
    // Joins the names in the order they were checked, such as "adTestMode, houseAds.fillRate".
    for (const std::string& name : bad) names += (names.empty() ? "" : ", ") + name;
    engine::Log::Warning("Settings: " + path + ": wrong type or value for " + names +
                         "; the built-in defaults apply to these");
  }
  return settings;
}

std::string DeploymentSettings::DefaultPath() {
  return (std::filesystem::path(engine::Application::PersistentDataPath()) / FileName).string();
}

DeploymentSettings DeploymentSettings::Current() {
  std::lock_guard lock(CurrentMutex());
  // The copy is made before the lock is released, so a caller gets one consistent set, which later
  // SetCurrent calls do not change.
  return CurrentSettings();
}

void DeploymentSettings::SetCurrent(DeploymentSettings settings) {
  std::lock_guard lock(CurrentMutex());
  CurrentSettings() = std::move(settings);
}

}  // namespace Settings
