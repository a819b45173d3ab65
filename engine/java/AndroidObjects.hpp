#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/java/IJavaBridge.hpp"
#include "engine/java/JavaException.hpp"

// The objects of the desktop model of Android's classes (see AndroidModel): plain data, one
// struct per modelled class, with the class table a model lookup walks.
namespace engine::java::model {

struct ClassInfo;
struct AndroidModel;

struct Object {
  const ClassInfo* cls = nullptr;
  virtual ~Object() = default;
};
using ObjectPtr = std::shared_ptr<Object>;

struct StringObject : Object {
  std::string value;
};
struct ClassObject : Object {
  const ClassInfo* info = nullptr;
};
struct FileObject : Object {
  std::string path;
};
struct UriObject : Object {
  std::string text;
  std::string filePath;  // the file a content URI of the provider stands for
};
struct ComponentObject : Object {
  std::string packageName;
  std::string className;  // dotted
};
struct IntentObject : Object {
  std::optional<std::string> action;
  std::optional<std::string> type;
  int flags = 0;
  std::shared_ptr<ComponentObject> component;
  std::map<std::string, ObjectPtr> extras;
};
struct ContextObject : Object {
  bool isActivity = false;
};
struct PendingIntentObject : Object {
  int requestCode = 0;
  int flags = 0;
  std::shared_ptr<IntentObject> intent;
};
struct IntentSenderObject : Object {
  std::shared_ptr<PendingIntentObject> target;
};
struct ReceiverObject : Object {};

// A call as the model sees it: objects resolved, strings as objects.
struct CallArgs {
  ObjectPtr self;
  const ClassInfo* cls = nullptr;  // the receiver's class, or the class a constructor or static names
  std::vector<IJavaBridge::Arg> raw;
  std::vector<ObjectPtr> objects;  // per argument; null for primitives and null references
};
struct Value {
  ObjectPtr object;
  int intValue = 0;
  bool boolValue = false;
};
using Method = Value (*)(AndroidModel&, const CallArgs&);

struct StaticField {
  std::string signature;
  bool isFinal = true;
  int intValue = 0;
  std::string stringValue;
};

struct ClassInfo {
  std::string name;  // with slashes
  std::string super;
  std::vector<std::string> interfaces;
  bool isInterface = false;
  std::map<std::string, Method> methods;  // name + descriptor; "<init>..." for constructors
  std::map<std::string, Method> statics;
  std::map<std::string, StaticField> fields;
};

inline std::string Dotted(std::string name) {
  for (char& c : name) {
    if (c == '/') c = '.';
  }
  return name;
}

[[noreturn]] inline void Throw(const char* javaClass, const std::string& message) {
  throw JavaException(javaClass, message);
}

template <class T>
std::shared_ptr<T> As(const ObjectPtr& object) {
  return std::dynamic_pointer_cast<T>(object);
}

}  // namespace engine::java::model
