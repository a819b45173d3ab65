#pragma once
#include <memory>
#include <ostream>
#include <string>

#include "engine/java/IJavaBridge.hpp"

namespace java_tests {

struct HarnessSetup {
  std::string packageName = "com.quorvel.zobrinrun";
  std::string filesDir;          // the persistent data folder
  std::string externalFilesDir;  // only the JVM's device has one
  std::string registryObjectName = "Module";
  int sdkInt = 30;
};

// One bridge implementation with the device around it: what the test cannot reach through the
// bridge itself (the last started intent, the player's pick in the chooser).
class BridgeHarness {
 public:
  virtual ~BridgeHarness() = default;
  virtual engine::java::IJavaBridge& Bridge() = 0;
  virtual engine::java::LocalRef LastStartedIntent() = 0;
  // The player picks a target app in the last chooser; false when it had no sender to report to.
  virtual bool PickChooserTarget() = 0;
};

std::unique_ptr<BridgeHarness> MakeDesktopHarness(const HarnessSetup& setup);
std::unique_ptr<BridgeHarness> MakeJniHarness(const HarnessSetup& setup);

// Intent extras the share sequence reads back.
constexpr const char* ExtraText = "android.intent.extra.TEXT";
constexpr const char* ExtraStream = "android.intent.extra.STREAM";
constexpr const char* ExtraIntent = "android.intent.extra.INTENT";
constexpr const char* ExtraTitle = "android.intent.extra.TITLE";
constexpr const char* ExtraSender = "android.intent.extra.CHOSEN_COMPONENT_INTENT_SENDER";

// One implementation of the bridge, for suites parameterised over both.
struct Impl {
  const char* name;
  std::unique_ptr<BridgeHarness> (*make)(const HarnessSetup&);
};
inline void PrintTo(const Impl& impl, std::ostream* os) { *os << impl.name; }

// The process's JVM, with our stand-ins and test classes on its class path.
void* TestJvm();

}  // namespace java_tests
