#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/java/AndroidObjects.hpp"
#include "engine/java/DesktopBridge.hpp"

namespace engine::java::model {

// The Android classes the desktop game drives (Intent, the chooser, PendingIntent, IntentSender,
// FileProvider, Build$VERSION, the activity and its application context) and the app's share
// receiver, with the same names, descriptors and failures as on a device. DesktopBridge turns
// bridge calls into calls of this model.
struct AndroidModel {
  DesktopBridge::Options options;
  std::map<std::string, ClassInfo> classes;
  std::shared_ptr<ContextObject> application;
  std::shared_ptr<ContextObject> activity;
  std::vector<std::shared_ptr<IntentObject>> started;
  DesktopBridge::ChooserHandler chooserHandler;
  std::uint64_t nextChooserId = 1;
  std::map<std::uint64_t, std::shared_ptr<IntentSenderObject>> choosers;
  std::vector<std::shared_ptr<PendingIntentObject>> pendingIntents;

  const ClassInfo& Class(const std::string& name) const { return classes.at(name); }

  template <class T>
  std::shared_ptr<T> Make(const std::string& className) {
    auto object = std::make_shared<T>();
    object->cls = &Class(className);
    return object;
  }

  ObjectPtr String(std::string value);
  ObjectPtr StringOrNull(const std::optional<std::string>& value) { return value ? String(*value) : nullptr; }
  // Java's instanceof: the class, its superclasses and their interfaces.
  bool IsA(const ClassInfo* cls, const std::string& name) const;
  // What toString() gives on a device.
  std::string ToString(const ObjectPtr& object) const;
  void Define(ClassInfo info);
  std::shared_ptr<IntentObject> CopyIntent(const IntentObject& intent);

  // A started activity intent: recorded; a chooser goes to the game's share overlay.
  void StartActivity(const std::shared_ptr<IntentObject>& intent);

  // What the system does when an IntentSender of a broadcast PendingIntent is sent: the explicit
  // receiver of the app gets onReceive.
  bool SendBroadcast(const PendingIntentObject& pending);

  // Looks a member up on the class and then on its superclasses, as Java resolves them.
  template <class Map>
  auto* Find(const ClassInfo* cls, Map ClassInfo::*members, const std::string& key) const {
    while (cls) {
      auto& map = const_cast<ClassInfo*>(cls)->*members;
      if (auto it = map.find(key); it != map.end()) return &it->second;
      if (cls->super.empty()) break;
      auto it = classes.find(cls->super);
      cls = it == classes.end() ? nullptr : &it->second;
    }
    return static_cast<typename Map::mapped_type*>(nullptr);
  }
  const Method* FindMethod(const ClassInfo* cls, const std::string& key) const {
    return Find(cls, &ClassInfo::methods, key);
  }
  const Method* FindStatic(const ClassInfo* cls, const std::string& key) const {
    return Find(cls, &ClassInfo::statics, key);
  }
  StaticField* FindField(const ClassInfo* cls, const std::string& name) { return Find(cls, &ClassInfo::fields, name); }

  // FileProvider.getUriForFile, PendingIntent.getBroadcast and Intent.createChooser.
  Value GetUriForFile(const CallArgs& a);
  Value GetBroadcast(const CallArgs& a);
  Value CreateChooser(const CallArgs& a, bool withSender);

  // Fills the class table and makes the application and the activity.
  void Build();
};

}  // namespace engine::java::model
