/*
 * Gathers what the platform says about the device into name/value pairs for a report. On Android
 * the values come from system properties, elsewhere from /etc/os-release and sysfs; uname fills
 * gaps and adds the kernel to the OS text. A source that cannot be read gives an empty string or a
 * fallback, so the list keeps the same seven entries in the same order.
 */
#include "kits/user_report/DeviceInfo.hpp"

#include <sys/utsname.h>

#include <fstream>
#include <map>

#include "engine/core/Application.hpp"

#if defined(__ANDROID__)
#include <sys/system_properties.h>
#endif

namespace kits::user_report {
namespace {

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

std::string FirstLine(const char* path) {
  // A file that cannot be opened leaves the line empty, which makes Collect fall back to the
  // machine type for the model.
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return Trimmed(line);
}

// KEY=VALUE lines of /etc/os-release, quotes removed.
std::map<std::string, std::string> OsRelease() {
  std::map<std::string, std::string> values;
  std::ifstream in("/etc/os-release");
  std::string line;
  while (std::getline(in, line)) {
    // Split at the first = sign, so a value may itself contain more of them.
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string value = Trimmed(line.substr(eq + 1));
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    values[line.substr(0, eq)] = value;
  }
  return values;
}

#if defined(__ANDROID__)
std::string Property(const char* name) {
  char value[PROP_VALUE_MAX] = {};
  __system_property_get(name, value);
  return value;
}
#endif

}  // namespace

std::vector<NamedValue> DeviceInfo::Collect(const std::string& appVersion) {
  utsname uts{};
  const bool haveUts = uname(&uts) == 0;
  std::string platform, version, model, os;
#if defined(__ANDROID__)
  platform = "Android";
  version = Property("ro.build.version.release");
  std::string maker = Property("ro.product.manufacturer");
  model = Property("ro.product.model");
  // The maker is put in front only when the model does not start with it: "Acme" and "One" give
  // "Acme One", and "Acme One" stays as it is.
  if (!maker.empty() && model.rfind(maker, 0) != 0) model = maker + " " + model;
  os = "Android " + version;
#else
  platform = haveUts ? uts.sysname : "Linux";
  std::map<std::string, std::string> release = OsRelease();
  version = release.count("VERSION_ID") ? release["VERSION_ID"] : (haveUts ? uts.release : "");
  os = release.count("PRETTY_NAME") ? release["PRETTY_NAME"] : platform;
  model = FirstLine("/sys/devices/virtual/dmi/id/product_name");
#endif
  if (haveUts) {
    if (model.empty()) model = uts.machine;
    os += std::string(" (kernel ") + uts.release + ", " + uts.machine + ")";
  }
  // Envelope looks these entries up by name, so a renamed one would be empty or absent in the
  // event's contexts.
  return {
      {"Platform", platform},
      {"Version", version},
      {"Model", model},
      {"OS", os},
      {"Locale", engine::Application::GetPlatform().SystemLanguageCode()},
      {"Screen", std::to_string(engine::Application::ScreenWidth()) + "x" +
                     std::to_string(engine::Application::ScreenHeight())},
      {"AppVersion", appVersion},
  };
}

}  // namespace kits::user_report
