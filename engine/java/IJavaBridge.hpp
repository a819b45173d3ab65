#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/java/JValue.hpp"
#include "engine/java/JavaException.hpp"
#include "engine/java/LocalRef.hpp"
#include "engine/java/MethodSignature.hpp"

namespace engine::java {

// One acquisition or release of a local reference, for tests that check the order.
struct RefEvent {
  bool acquired = false;
  std::uint64_t serial = 0;
  // What produced the reference: "FindClass android/content/Intent", "putExtra", ...
  std::string what;
};

// The engine's Java bridge, shaped after JNI. Classes are named dotted or with slashes
// ("android.os.Build$VERSION"), methods by name and JNI descriptor. Every object that comes back
// is a LocalRef. Every failure is a JavaException: one raised in Java (its class and message,
// after the pending exception was cleared), a missing class, method or field (NoClassDefFoundError,
// NoSuchMethodError, NoSuchFieldError, as JNI raises them), and arguments that do not fit the
// descriptor (IllegalArgumentException) or a null target (NullPointerException), which raw JNI
// would not survive. Main thread only.
//
// The public operations check and convert; implementations supply the Do* steps.
class IJavaBridge {
 public:
  virtual ~IJavaBridge();
  IJavaBridge(const IJavaBridge&) = delete;
  IJavaBridge& operator=(const IJavaBridge&) = delete;

  LocalRef FindClass(std::string_view name);
  LocalRef NewObject(const LocalRef& cls, std::string_view constructorSignature,
                     std::initializer_list<JValue> args = {});

  LocalRef CallObjectMethod(const LocalRef& object, std::string_view name, std::string_view signature,
                            std::initializer_list<JValue> args = {});
  void CallVoidMethod(const LocalRef& object, std::string_view name, std::string_view signature,
                      std::initializer_list<JValue> args = {});
  int CallIntMethod(const LocalRef& object, std::string_view name, std::string_view signature,
                    std::initializer_list<JValue> args = {});
  bool CallBooleanMethod(const LocalRef& object, std::string_view name, std::string_view signature,
                         std::initializer_list<JValue> args = {});

  LocalRef CallStaticObjectMethod(const LocalRef& cls, std::string_view name, std::string_view signature,
                                  std::initializer_list<JValue> args = {});
  void CallStaticVoidMethod(const LocalRef& cls, std::string_view name, std::string_view signature,
                            std::initializer_list<JValue> args = {});
  int CallStaticIntMethod(const LocalRef& cls, std::string_view name, std::string_view signature,
                          std::initializer_list<JValue> args = {});
  bool CallStaticBooleanMethod(const LocalRef& cls, std::string_view name, std::string_view signature,
                               std::initializer_list<JValue> args = {});

  int GetStaticIntField(const LocalRef& cls, std::string_view name);
  void SetStaticIntField(const LocalRef& cls, std::string_view name, int value);
  // signature: the field's descriptor, "Ljava/lang/String;".
  LocalRef GetStaticObjectField(const LocalRef& cls, std::string_view name, std::string_view signature);

  // Strings both ways are lossless for any valid UTF-8 (emoji included).
  LocalRef NewString(std::string_view utf8);
  // The text of a java.lang.String.
  std::string GetString(const LocalRef& string);
  // String.valueOf(object): "null" for null.
  std::string ToString(const LocalRef& object);
  bool IsInstanceOf(const LocalRef& object, std::string_view className);

  // The activity that hosts the game.
  LocalRef GetCurrentActivity();

  // Debugging aids: references handed out and not yet released (the bridge's own temporaries
  // included), and an optional trace of acquisitions and releases.
  int LiveLocalRefs() const { return _live; }
  void SetRefTracing(bool on) { _tracing = on; }
  const std::vector<RefEvent>& RefTrace() const { return _trace; }
  void ClearRefTrace() { _trace.clear(); }

  // For implementations: one call after checking.
  enum class CallKind { Constructor, Instance, Static };
  // An argument after checking: strings are already Java strings.
  struct Arg {
    MethodSignature::Kind kind = MethodSignature::Kind::Object;
    bool boolValue = false;
    int intValue = 0;
    void* object = nullptr;
  };
  struct Result {
    void* object = nullptr;  // a new local reference (or null)
    int intValue = 0;
    bool boolValue = false;
  };

 protected:
  IJavaBridge() = default;

  // Each Do* that returns a handle returns a new local reference the base takes over; a Do* that
  // throws must not leave one behind.
  virtual void* DoFindClass(const std::string& slashName) = 0;
  // target: the object (Instance) or the class (Constructor, Static).
  virtual Result DoCall(CallKind kind, void* target, const std::string& name, const std::string& signature,
                        const MethodSignature& parsed, const std::vector<Arg>& args) = 0;
  virtual int DoGetStaticIntField(void* cls, const std::string& name) = 0;
  virtual void DoSetStaticIntField(void* cls, const std::string& name, int value) = 0;
  virtual void* DoGetStaticObjectField(void* cls, const std::string& name, const std::string& signature) = 0;
  virtual void* DoNewString(std::u16string_view text) = 0;
  virtual std::u16string DoGetString(void* string) = 0;
  virtual bool DoIsInstanceOf(void* object, const std::string& slashClassName) = 0;
  virtual void* DoGetCurrentActivity() = 0;
  virtual void DoDeleteLocalRef(void* handle) noexcept = 0;

  // Takes over a fresh local reference so that it is counted and released like any other.
  LocalRef Adopt(void* handle, std::string_view what);

 private:
  friend class LocalRef;
  void Release(LocalRef& ref) noexcept;

  Result Invoke(CallKind kind, const LocalRef& target, std::string_view name, std::string_view signature,
                MethodSignature::Kind expectedReturn, std::initializer_list<JValue> args);
  void CheckOwn(const LocalRef& ref, std::string_view role) const;
  void CheckClass(const LocalRef& cls, std::string_view role);

  int _live = 0;
  std::uint64_t _nextSerial = 1;
  bool _tracing = false;
  std::vector<RefEvent> _trace;
};

}  // namespace engine::java
