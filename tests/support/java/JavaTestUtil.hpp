/*
 * Helpers for tests that inspect Java objects through either bridge, plus a component that counts
 * callbacks. The string readers fetch a reference with a JNI signature, then pass it through Text,
 * which turns null into an empty optional.
 */
#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/java/IJavaBridge.hpp"

namespace java_tests {

// Stands in for the registry's scene object: counts OnShareAppChosen.
class RegistryRecorder : public engine::Component {
 public:
  // Registers the handler under its string name, so calls by that name count only after Awake has
  // run.
  void Awake() override { RegisterMethod("OnShareAppChosen", &RegistryRecorder::OnShareAppChosen); }
  void OnShareAppChosen() { ++calls; }
  int calls = 0;
};

// Readers of the stand-in objects, through the bridge.
inline std::optional<std::string> Text(engine::java::IJavaBridge& jni, const engine::java::LocalRef& string) {
  // Keeps a null Java string apart from an empty one: null gives nullopt, "" gives an optional
  // holding "".
  if (string.IsNull()) return std::nullopt;
  return jni.GetString(string);
}

inline std::optional<std::string> StringExtra(engine::java::IJavaBridge& jni, const engine::java::LocalRef& intent,
                                              const std::string& key) {
  engine::java::LocalRef value =
      jni.CallObjectMethod(intent, "getStringExtra", "(Ljava/lang/String;)Ljava/lang/String;", {key});
  return Text(jni, value);
}

inline engine::java::LocalRef ParcelableExtra(engine::java::IJavaBridge& jni, const engine::java::LocalRef& intent,
                                              const std::string& key) {
  return jni.CallObjectMethod(intent, "getParcelableExtra", "(Ljava/lang/String;)Landroid/os/Parcelable;", {key});
}

inline std::optional<std::string> Getter(engine::java::IJavaBridge& jni, const engine::java::LocalRef& object,
                                         const char* method) {
  // The signature is fixed, so method must name an instance method without parameters that returns
  // String.
  engine::java::LocalRef value = jni.CallObjectMethod(object, method, "()Ljava/lang/String;");
  return Text(jni, value);
}

}  // namespace java_tests
