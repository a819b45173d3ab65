#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/java/ChooserRequest.hpp"
#include "engine/java/IJavaBridge.hpp"

namespace engine::java {
namespace model {
struct AndroidModel;
}

// The Java bridge of the desktop game: class lookups, calls, fields, strings and local references
// answered by a small model, in C++, of the Android classes the game drives (model::AndroidModel),
// with the same names, descriptors and failures as on a device. No JVM.
//
// Starting a chooser from the activity hands a ChooserRequest to the handler the game installed
// (the share overlay). When the player picks a target there, FireChooserCallback fires the
// chooser's IntentSender: the app's receiver posts OnShareAppChosen to the registry object.
class DesktopBridge final : public IJavaBridge {
 public:
  struct Options {
    // Scene object that receives OnShareAppChosen.
    std::string registryObjectName;
    std::string packageName = "com.quorvel.zobrinrun";
    // Build.VERSION.SDK_INT of the modelled device.
    int sdkInt = 30;
  };
  using ChooserHandler = std::function<void(const ChooserRequest&)>;

  DesktopBridge();
  explicit DesktopBridge(Options options);
  ~DesktopBridge() override;

  void SetRegistryObjectName(std::string name);
  const std::string& RegistryObjectName() const;
  void SetSdkInt(int sdkInt);
  int SdkInt() const;
  const std::string& PackageName() const;

  // Without a handler, a started chooser only logs a warning.
  void SetChooserHandler(ChooserHandler handler);
  // The player picked a target in this chooser. Fires its IntentSender when it has one (each
  // call is one report, as on a device); returns whether a report reached the app's receiver.
  bool FireChooserCallback(const ChooserRequest& request);

  // The last intent started from the activity (null before the first), and how many were.
  LocalRef LastStartedIntent();
  int StartedActivityCount() const;

 protected:
  void* DoFindClass(const std::string& slashName) override;
  Result DoCall(CallKind kind, void* target, const std::string& name, const std::string& signature,
                const MethodSignature& parsed, const std::vector<Arg>& args) override;
  int DoGetStaticIntField(void* cls, const std::string& name) override;
  void DoSetStaticIntField(void* cls, const std::string& name, int value) override;
  void* DoGetStaticObjectField(void* cls, const std::string& name, const std::string& signature) override;
  void* DoNewString(std::u16string_view text) override;
  std::u16string DoGetString(void* string) override;
  bool DoIsInstanceOf(void* object, const std::string& slashClassName) override;
  void* DoGetCurrentActivity() override;
  void DoDeleteLocalRef(void* handle) noexcept override;

 private:
  std::unique_ptr<model::AndroidModel> _model;
};

}  // namespace engine::java
