#pragma once
#include <string>

#include "src/constants/CAd.hpp"
#include "src/settings/HouseAdsSettings.hpp"

namespace Settings {

// What differs between deployments of the game, read from one JSON file with built-in defaults.
// Keys as the fields below; the house-ad options sit in a nested object "houseAds".
//
// Load rules: an absent file gives the defaults silently; an unreadable or malformed file (or one
// that is not a JSON object) gives all defaults and one warning; a field of the wrong type or out
// of range keeps its default, and one warning names all such fields. Unknown keys are ignored.
struct DeploymentSettings {
  std::string storeUrl = "https://play.google.com/store/apps/details?id=com.quorvel.zobrinrun";
  std::string adGameId = "3417055";
  // The ad client's test mode; built in as CAd::AdsTestMode (off), a test deployment turns it on.
  bool adTestMode = Constants::CAd::AdsTestMode;
  HouseAdsSettings houseAds;
  // The user-report server and project, https://PUBLIC_KEY@HOST[:PORT]/PROJECT_ID; empty or
  // malformed: reports are not sent (the report client says so once).
  std::string reportDsn;
  // How the player's reports are filed: "feedback" (user feedback, listed apart from the errors)
  // or "event" (an error event, for servers that keep only those).
  std::string reportItem = "feedback";
  // https:// address of the remote settings document; empty: nothing is fetched.
  std::string remoteSettingsUrl;
  // https:// base address of the analytics server (batches go to {analyticsHost}/batch/) and the
  // project's public key. Empty host: events stay on the device. A host without a key is
  // dropped with a warning.
  std::string analyticsHost;
  std::string analyticsApiKey;
  // https:// base address of the daily boards' service; empty: daily runs are not submitted
  // and the results show no rank.
  std::string scoresUrl;
  // PEM file of certificate authorities for the https clients; empty: the system's.
  std::string caFile;

  bool operator==(const DeploymentSettings&) const = default;

  static constexpr const char* FileName = "settings.json";

  static DeploymentSettings Load(const std::string& path);
  // The settings file in the persistent data folder, used when no other path is given.
  static std::string DefaultPath();

  // Process-wide settings: the built-in defaults until SetCurrent. Safe from any thread.
  static DeploymentSettings Current();
  static void SetCurrent(DeploymentSettings settings);
};

}  // namespace Settings
