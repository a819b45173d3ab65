/*
 * Puts one checking layer between game code and the Do hooks that a concrete bridge implements.
 * Each method call goes through Invoke, which checks target, signature and arguments, builds
 * temporary strings and then calls DoCall; the public wrappers only pick the call kind, the
 * expected return and how to unpack the result. Handles that come back from the hooks pass through
 * Adopt, which counts them, and are given back through Release. A misused reference or signature
 * therefore surfaces as a JavaException before the hook for that operation runs.
 */
#include "engine/java/IJavaBridge.hpp"

#include "engine/core/Log.hpp"
#include "engine/java/Utf16.hpp"

namespace engine::java {
namespace {

const char* KindName(MethodSignature::Kind kind) {
  switch (kind) {
    case MethodSignature::Kind::Void: return "void";
    case MethodSignature::Kind::Boolean: return "boolean";
    case MethodSignature::Kind::Int: return "int";
    case MethodSignature::Kind::Object: return "an object";
  }
  // Reached only for a value outside the enumerators, so that an error message can still be built.
  return "?";
}

// Marked noreturn because callers rely on it to end their path, such as the Void case in Invoke,
// which has no break.
[[noreturn]] void IllegalArgument(const std::string& message) {
  throw JavaException("java.lang.IllegalArgumentException", message);
}

// Decides where a plain C++ string may stand in for a parameter. Other types that a Java String
// implements, such as java/lang/Comparable, are refused here; a string held in a LocalRef goes
// through DoIsInstanceOf instead.
bool TakesString(const std::string& className) {
  return className == "java/lang/String" || className == "java/lang/CharSequence" ||
         className == "java/lang/Object";
}

// Lets callers write either form: "android.os.Build$VERSION" becomes "android/os/Build$VERSION",
// and a name that already has slashes comes out unchanged.
std::string SlashName(std::string_view name) {
  std::string slash(name);
  for (char& c : slash) {
    if (c == '.') c = '/';
  }
  return slash;
}

// Releases the temporaries of one call, newest first.
class TempRefs {
 public:
  // Invoke reserves one slot per argument and adds at most one temporary for each, so the vector
  // never reallocates and the references returned by Add stay valid.
  explicit TempRefs(std::size_t capacity) { _refs.reserve(capacity); }
  // Popped by hand, since a vector's own destructor promises no order of destruction.
  ~TempRefs() {
    while (!_refs.empty()) _refs.pop_back();
  }
  TempRefs(const TempRefs&) = delete;
  TempRefs& operator=(const TempRefs&) = delete;
  const LocalRef& Add(LocalRef ref) {
    _refs.push_back(std::move(ref));
    return _refs.back();
  }

 private:
  std::vector<LocalRef> _refs;
};

}  // namespace

// Can only report: the derived part is already gone at this point, so DoDeleteLocalRef can no
// longer be dispatched to it.
IJavaBridge::~IJavaBridge() {
  if (_live != 0) {
    Log::Error("Java bridge destroyed with " + std::to_string(_live) + " local references still held");
  }
}

// A null handle becomes an empty reference that takes no serial, is not counted and leaves no
// trace entry, so a Java null needs no release.
LocalRef IJavaBridge::Adopt(void* handle, std::string_view what) {
  if (!handle) return {};
  const std::uint64_t serial = _nextSerial++;
  ++_live;
  if (_tracing) _trace.push_back({true, serial, std::string(what)});
  return LocalRef(this, handle, serial);
}

void IJavaBridge::Release(LocalRef& ref) noexcept {
  --_live;
  if (_tracing) {
    try {
      // Carries the serial given out by Adopt, which is how the two entries of one reference are
      // paired; the text stays empty.
      _trace.push_back({false, ref._serial, {}});
    } catch (...) {
      // tracing is a debugging aid; a failed append must not stop the release
    }
  }
  DoDeleteLocalRef(ref._handle);
}

// Lets null through, because whether null is acceptable depends on the caller. A handle has
// meaning only to the bridge that issued it.
void IJavaBridge::CheckOwn(const LocalRef& ref, std::string_view role) const {
  if (!ref.IsNull() && ref.Bridge() != this) {
    IllegalArgument(std::string(role) + " is a reference of another Java bridge");
  }
}

// The order matters: null and foreign references are turned away first, so DoIsInstanceOf only
// sees a handle of this bridge.
void IJavaBridge::CheckClass(const LocalRef& cls, std::string_view role) {
  if (cls.IsNull()) throw JavaException("java.lang.NullPointerException", std::string(role) + ": class is null");
  CheckOwn(cls, role);
  if (!DoIsInstanceOf(cls.Handle(), "java/lang/Class")) {
    IllegalArgument(std::string(role) + ": the reference is not a class");
  }
}

// Runs the checks from the outside in: target, return type, argument count, then each argument.
// DoCall is reached only when all have passed, so the hook can rely on the kinds in its argument
// list matching the parsed signature.
IJavaBridge::Result IJavaBridge::Invoke(CallKind kind, const LocalRef& target, std::string_view name,
                                        std::string_view signature, MethodSignature::Kind expectedReturn,
                                        std::initializer_list<JValue> args) {
  const std::string method(name);
  if (kind == CallKind::Instance) {
    if (target.IsNull()) {
      throw JavaException("java.lang.NullPointerException", "cannot call " + method + " on null");
    }
    CheckOwn(target, method);
  } else {
    CheckClass(target, method);
  }
  const MethodSignature parsed = MethodSignature::Parse(signature);
  // The wrappers read just one field of the result, so the signature has to agree with the wrapper
  // used. CallIntMethod with "()Z" stops here with "returns boolean, not int".
  if (parsed.Return().kind != expectedReturn) {
    IllegalArgument(method + std::string(signature) + " returns " + KindName(parsed.Return().kind) + ", not " +
                    KindName(expectedReturn));
  }
  const auto& params = parsed.Parameters();
  // Also keeps params[index] in range in the loop below.
  if (args.size() != params.size()) {
    IllegalArgument(method + std::string(signature) + " takes " + std::to_string(params.size()) +
                    " arguments, got " + std::to_string(args.size()));
  }

  // Declared outside the loop so that string handles stored in resolved stay valid until DoCall
  // returns. If a later argument is rejected, unwinding releases the strings made so far.
  TempRefs temps(args.size());
  std::vector<Arg> resolved;
  resolved.reserve(args.size());
  std::size_t index = 0;
  for (const JValue& value : args) {
    const MethodSignature::Type& param = params[index];
    // Counted from 1 for the reader: index 0 is reported as "argument 1 of" the method.
    const std::string where = "argument " + std::to_string(index + 1) + " of " + method;
    Arg arg;
    arg.kind = param.kind;
    const JValue::Kind given = value.GetKind();
    switch (param.kind) {
      case MethodSignature::Kind::Boolean:
        if (given != JValue::Kind::Bool) IllegalArgument(where + ": expected boolean, got " + value.Describe());
        arg.boolValue = value.Bool();
        break;
      case MethodSignature::Kind::Int:
        if (given != JValue::Kind::Int) IllegalArgument(where + ": expected int, got " + value.Describe());
        arg.intValue = value.Int();
        break;
      case MethodSignature::Kind::Object:
        // Null fits an object parameter of any class, while the boolean and int cases above refuse
        // it.
        if (given == JValue::Kind::Null) {
          arg.object = nullptr;
        } else if (given == JValue::Kind::String) {
          if (!TakesString(param.className)) IllegalArgument(where + ": a string cannot be a " + param.className);
          arg.object = temps.Add(NewString(value.String())).Handle();
        } else if (given == JValue::Kind::Object) {
          CheckOwn(value.Object(), where);
          // Every object is a java/lang/Object, so that parameter type needs no query.
          if (param.className != "java/lang/Object" && !DoIsInstanceOf(value.Object().Handle(), param.className)) {
            IllegalArgument(where + ": the object is not a " + param.className);
          }
          arg.object = value.Object().Handle();
        } else {
          IllegalArgument(where + ": expected " + param.className + ", got " + value.Describe());
        }
        break;
      case MethodSignature::Kind::Void: IllegalArgument(where + ": void parameter");
    }
    resolved.push_back(arg);
    ++index;
  }
  // The temporaries go before the caller adopts the result, so the result is the newest reference.
  return DoCall(kind, target.Handle(), kind == CallKind::Constructor ? "<init>" : method, std::string(signature),
                parsed, resolved);
}

// Never returns an empty reference: an empty name and a class the hook does not find both throw
// NoClassDefFoundError.
LocalRef IJavaBridge::FindClass(std::string_view name) {
  const std::string slash = SlashName(name);
  if (slash.empty()) throw JavaException("java.lang.NoClassDefFoundError", "empty class name");
  void* handle = DoFindClass(slash);
  if (!handle) throw JavaException("java.lang.NoClassDefFoundError", slash);
  return Adopt(handle, "FindClass " + slash);
}

LocalRef IJavaBridge::NewObject(const LocalRef& cls, std::string_view constructorSignature,
                                std::initializer_list<JValue> args) {
  // Constructor signatures end in V, as in "()V", so void is the expected return even though the
  // new object arrives in r.object.
  Result r = Invoke(CallKind::Constructor, cls, "<init>", constructorSignature, MethodSignature::Kind::Void, args);
  if (!r.object) throw JavaException("java.lang.InstantiationError", "constructor gave no object");
  return Adopt(r.object, "NewObject " + std::string(constructorSignature));
}

// A method that returns Java null gives an empty reference, not an exception, so callers test
// IsNull before using the result.
LocalRef IJavaBridge::CallObjectMethod(const LocalRef& object, std::string_view name, std::string_view signature,
                                       std::initializer_list<JValue> args) {
  Result r = Invoke(CallKind::Instance, object, name, signature, MethodSignature::Kind::Object, args);
  return Adopt(r.object, name);
}

void IJavaBridge::CallVoidMethod(const LocalRef& object, std::string_view name, std::string_view signature,
                                 std::initializer_list<JValue> args) {
  Invoke(CallKind::Instance, object, name, signature, MethodSignature::Kind::Void, args);
}

int IJavaBridge::CallIntMethod(const LocalRef& object, std::string_view name, std::string_view signature,
                               std::initializer_list<JValue> args) {
  // Only intValue is read; Invoke has already made sure that the signature returns int.
  return Invoke(CallKind::Instance, object, name, signature, MethodSignature::Kind::Int, args).intValue;
}

bool IJavaBridge::CallBooleanMethod(const LocalRef& object, std::string_view name, std::string_view signature,
                                    std::initializer_list<JValue> args) {
  return Invoke(CallKind::Instance, object, name, signature, MethodSignature::Kind::Boolean, args).boolValue;
}

// For static calls the target is the class itself, and Invoke passes it through CheckClass.
LocalRef IJavaBridge::CallStaticObjectMethod(const LocalRef& cls, std::string_view name, std::string_view signature,
                                             std::initializer_list<JValue> args) {
  Result r = Invoke(CallKind::Static, cls, name, signature, MethodSignature::Kind::Object, args);
  return Adopt(r.object, name);
}

void IJavaBridge::CallStaticVoidMethod(const LocalRef& cls, std::string_view name, std::string_view signature,
                                       std::initializer_list<JValue> args) {
  Invoke(CallKind::Static, cls, name, signature, MethodSignature::Kind::Void, args);
}

int IJavaBridge::CallStaticIntMethod(const LocalRef& cls, std::string_view name, std::string_view signature,
                                     std::initializer_list<JValue> args) {
  return Invoke(CallKind::Static, cls, name, signature, MethodSignature::Kind::Int, args).intValue;
}

bool IJavaBridge::CallStaticBooleanMethod(const LocalRef& cls, std::string_view name, std::string_view signature,
                                          std::initializer_list<JValue> args) {
  return Invoke(CallKind::Static, cls, name, signature, MethodSignature::Kind::Boolean, args).boolValue;
}

// Only the class is checked here; the field name goes to the hook as given.
int IJavaBridge::GetStaticIntField(const LocalRef& cls, std::string_view name) {
  CheckClass(cls, name);
  return DoGetStaticIntField(cls.Handle(), std::string(name));
}

void IJavaBridge::SetStaticIntField(const LocalRef& cls, std::string_view name, int value) {
  CheckClass(cls, name);
  DoSetStaticIntField(cls.Handle(), std::string(name), value);
}

// Takes a field descriptor, not a method signature. A primitive one such as "I" is refused before
// the hook is asked, and a field holding null gives an empty reference.
LocalRef IJavaBridge::GetStaticObjectField(const LocalRef& cls, std::string_view name, std::string_view signature) {
  CheckClass(cls, name);
  const MethodSignature::Type type = MethodSignature::ParseField(signature);
  if (type.kind != MethodSignature::Kind::Object) {
    IllegalArgument(std::string(name) + " is not an object field: " + std::string(signature));
  }
  return Adopt(DoGetStaticObjectField(cls.Handle(), std::string(name), std::string(signature)), name);
}

// Java strings are UTF-16, so the text is converted on the way in and GetString converts it back.
// Invoke uses this for string arguments too, so those temporaries are counted and traced like
// other references.
LocalRef IJavaBridge::NewString(std::string_view utf8) {
  void* handle = DoNewString(Utf16::FromUtf8(utf8));
  if (!handle) throw JavaException("java.lang.OutOfMemoryError", "NewString");
  return Adopt(handle, "NewString");
}

std::string IJavaBridge::GetString(const LocalRef& string) {
  if (string.IsNull()) throw JavaException("java.lang.NullPointerException", "GetString of null");
  CheckOwn(string, "GetString");
  // DoGetString takes a bare handle, so the type has to be settled before the call.
  if (!DoIsInstanceOf(string.Handle(), "java/lang/String")) IllegalArgument("GetString: not a java.lang.String");
  return Utf16::ToUtf8(DoGetString(string.Handle()));
}

// Works like Java's String.valueOf: a null object gives "null", and so does a toString that
// returns null. The result alone cannot tell these from a real string with that text.
std::string IJavaBridge::ToString(const LocalRef& object) {
  if (object.IsNull()) return "null";
  LocalRef text = CallObjectMethod(object, "toString", "()Ljava/lang/String;");
  return text.IsNull() ? "null" : GetString(text);
}

// Null is an instance of nothing, as with Java's instanceof, so it gives false without asking the
// hook.
bool IJavaBridge::IsInstanceOf(const LocalRef& object, std::string_view className) {
  if (object.IsNull()) return false;
  CheckOwn(object, "IsInstanceOf");
  return DoIsInstanceOf(object.Handle(), SlashName(className));
}

// Each call adopts its own reference with a new serial, and with no current activity the result is
// empty.
LocalRef IJavaBridge::GetCurrentActivity() { return Adopt(DoGetCurrentActivity(), "current activity"); }

}  // namespace engine::java
