#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/java/ChooserRequest.hpp"
#include "engine/java/IJavaBridge.hpp"

namespace engine::java {

// The Java bridge of the desktop game: a small model, in C++, of the Android classes the game
// drives (Intent, the chooser, PendingIntent, IntentSender, FileProvider, Build$VERSION, the
// activity and its application context) and of the app's share receiver, with the same names,
// descriptors and failures as on a device. No JVM.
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

  struct Model;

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
  std::unique_ptr<Model> _model;
};

}  // namespace engine::java
