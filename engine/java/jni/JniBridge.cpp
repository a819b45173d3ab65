#include "engine/java/jni/JniBridge.hpp"

#include <climits>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/java/Utf16.hpp"
#include "engine/java/jni/ShareReceiverNatives.hpp"

#ifdef __ANDROID__
#include <SDL_system.h>
#endif

namespace engine::java {
namespace {

// The reinterpret_casts between JNI characters and char16_t below depend on equal sizes.
static_assert(sizeof(jchar) == sizeof(char16_t));

// FindClass wants slashes: "android.os.Build$VERSION" becomes "android/os/Build$VERSION", with the
// '$' of the nested class kept.
std::string SlashName(std::string_view name) {
  std::string slash(name);
  for (char& c : slash) {
    if (c == '.') c = '/';
  }
  return slash;
}

// Global reference to a class, for the lookups every call needs.
jclass GlobalClass(JNIEnv* env, const char* name) {
  jclass local = env->FindClass(name);
  if (!local || env->ExceptionCheck()) {
    env->ExceptionClear();
    if (local) env->DeleteLocalRef(local);
    throw JavaException("java.lang.NoClassDefFoundError", name);
  }
  // A local reference would end with the current native frame; the global one stays valid until it
  // is deleted explicitly.
  auto global = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  if (!global) throw JavaException("java.lang.OutOfMemoryError", "NewGlobalRef");
  return global;
}

}  // namespace

JniBridge::JniBridge(JavaVM* vm, ActivitySource activity) : _vm(vm), _activity(std::move(activity)) {
  if (!_vm) throw JavaException("java.lang.IllegalStateException", "no JVM");
  JNIEnv* env = Env();
  _classClass = GlobalClass(env, "java/lang/Class");
  _stringClass = GlobalClass(env, "java/lang/String");
  jclass throwable = GlobalClass(env, "java/lang/Throwable");
  _classGetName = env->GetMethodID(_classClass, "getName", "()Ljava/lang/String;");
  _throwableGetMessage = env->GetMethodID(throwable, "getMessage", "()Ljava/lang/String;");
  // The method ID stays usable without this reference, because a method ID lives as long as its
  // class is loaded and the JVM does not unload Throwable.
  env->DeleteGlobalRef(throwable);
  if (!_classGetName || !_throwableGetMessage || env->ExceptionCheck()) {
    env->ExceptionClear();
    // A constructor that throws never reaches the destructor, so the global references are dropped
    // by hand.
    env->DeleteGlobalRef(_classClass);
    env->DeleteGlobalRef(_stringClass);
    throw JavaException("java.lang.NoSuchMethodError", "Class.getName or Throwable.getMessage");
  }
}

JniBridge::~JniBridge() {
  JNIEnv* env = nullptr;
  // Asks the JVM directly because Env() throws, which a destructor must not do. On a thread that
  // is not attached the global references are left alone.
  if (_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK && env) {
    env->DeleteGlobalRef(_classClass);
    env->DeleteGlobalRef(_stringClass);
  }
}

// A JNIEnv belongs to one thread, so it is fetched for each operation and not stored. Threads are
// not attached here: calling from an unattached one is an error.
JNIEnv* JniBridge::Env() const {
  JNIEnv* env = nullptr;
  if (_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK || !env) {
    throw JavaException("java.lang.IllegalStateException", "this thread is not attached to the JVM");
  }
  return env;
}

// Used while reporting an exception, so a failure to get the characters gives an empty string and
// not a second exception. The caller passes a non-null string.
std::string JniBridge::StringOf(JNIEnv* env, jstring string) {
  const jsize length = env->GetStringLength(string);
  const jchar* chars = env->GetStringChars(string, nullptr);
  if (!chars) {
    env->ExceptionClear();
    return {};
  }
  std::u16string text(reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(length));
  env->ReleaseStringChars(string, chars);
  return Utf16::ToUtf8(text);
}

// Leaves only by throwing, and callers rely on that to stop after a failed lookup. The fallback
// class and message are used when JNI signalled failure without a pending exception.
void JniBridge::ThrowPending(JNIEnv* env, const char* fallbackClass, const std::string& fallbackMessage) {
  // The exception object has to be fetched before clearing, and cleared before getName and
  // getMessage can be called on it.
  auto* raw = env->ExceptionOccurred();
  env->ExceptionClear();
  if (!raw) throw JavaException(fallbackClass, fallbackMessage);
  std::string javaClass = fallbackClass;
  std::string message;
  {
    // The temporaries live in this inner block, so they are released before the final throw.
    LocalRef throwable = Adopt(raw, "pending exception");
    LocalRef cls = Adopt(env->GetObjectClass(raw), "GetObjectClass");
    if (cls) {
      LocalRef name = Adopt(env->CallObjectMethod(static_cast<jobject>(cls.Handle()), _classGetName), "Class.getName");
      // A failure while asking for the name is swallowed and leaves the fallback class, so the
      // original exception is still the one reported. The message below is treated the same way
      // and stays empty.
      if (env->ExceptionCheck()) {
        env->ExceptionClear();
      } else if (name) {
        javaClass = StringOf(env, static_cast<jstring>(name.Handle()));
      }
    }
    LocalRef text = Adopt(env->CallObjectMethod(raw, _throwableGetMessage), "Throwable.getMessage");
    if (env->ExceptionCheck()) {
      env->ExceptionClear();
    } else if (text) {
      message = StringOf(env, static_cast<jstring>(text.Handle()));
    }
  }
  throw JavaException(std::move(javaClass), std::move(message));
}

void JniBridge::CheckException(JNIEnv* env) {
  if (env->ExceptionCheck()) ThrowPending(env, "java.lang.Throwable", "");
}

void* JniBridge::DoFindClass(const std::string& slashName) {
  JNIEnv* env = Env();
  jclass cls = env->FindClass(slashName.c_str());
  if (env->ExceptionCheck() || !cls) {
    // ThrowPending does not return, so a reference has to be released first. DeleteLocalRef is one
    // of the few JNI calls allowed while an exception is pending.
    if (cls) env->DeleteLocalRef(cls);
    ThrowPending(env, "java.lang.NoClassDefFoundError", slashName);
  }
  return cls;
}

// Converts the arguments, resolves the method, and then picks the JNI function by call kind and
// return type. The base has already matched the arguments to the descriptor; JNI itself would not
// check them.
IJavaBridge::Result JniBridge::DoCall(CallKind kind, void* target, const std::string& name,
                                      const std::string& signature, const MethodSignature& parsed,
                                      const std::vector<Arg>& args) {
  JNIEnv* env = Env();
  std::vector<jvalue> values(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    switch (args[i].kind) {
      case MethodSignature::Kind::Boolean: values[i].z = args[i].boolValue ? JNI_TRUE : JNI_FALSE; break;
      case MethodSignature::Kind::Int: values[i].i = args[i].intValue; break;
      // Object handles are only borrowed for the call and remain owned by the caller.
      default: values[i].l = static_cast<jobject>(args[i].object); break;
    }
  }
  const jvalue* v = values.empty() ? nullptr : values.data();
  auto object = static_cast<jobject>(target);

  // Declared outside the branch so that the class reference behind cls lasts until the call is
  // done.
  LocalRef ownClass;
  jclass cls = nullptr;
  jmethodID id = nullptr;
  if (kind == CallKind::Instance) {
    ownClass = Adopt(env->GetObjectClass(object), "GetObjectClass");
    CheckException(env);
    cls = static_cast<jclass>(ownClass.Handle());
    // The lookup starts at the object's runtime class and includes inherited methods, so callers
    // need not name the declaring class.
    id = env->GetMethodID(cls, name.c_str(), signature.c_str());
  } else if (kind == CallKind::Static) {
    cls = static_cast<jclass>(object);
    id = env->GetStaticMethodID(cls, name.c_str(), signature.c_str());
  } else {
    cls = static_cast<jclass>(object);
    // JNI names every constructor "<init>", with a descriptor that returns void, such as "(I)V".
    id = env->GetMethodID(cls, "<init>", signature.c_str());
  }
  // The ID must be checked before use, since calling through a null one is undefined. The fallback
  // message joins name and descriptor, as in "getCount()I".
  if (!id || env->ExceptionCheck()) ThrowPending(env, "java.lang.NoSuchMethodError", name + signature);

  Result r;
  const MethodSignature::Kind ret = parsed.Return().kind;
  if (kind == CallKind::Constructor) {
    r.object = env->NewObjectA(cls, id, v);
  } else if (kind == CallKind::Instance) {
    // JNI requires the function variant to match the method's declared return type, so the choice
    // follows the parsed descriptor.
    switch (ret) {
      case MethodSignature::Kind::Void: env->CallVoidMethodA(object, id, v); break;
      case MethodSignature::Kind::Int: r.intValue = env->CallIntMethodA(object, id, v); break;
      case MethodSignature::Kind::Boolean: r.boolValue = env->CallBooleanMethodA(object, id, v) == JNI_TRUE; break;
      case MethodSignature::Kind::Object: r.object = env->CallObjectMethodA(object, id, v); break;
    }
  } else {
    switch (ret) {
      case MethodSignature::Kind::Void: env->CallStaticVoidMethodA(cls, id, v); break;
      case MethodSignature::Kind::Int: r.intValue = env->CallStaticIntMethodA(cls, id, v); break;
      case MethodSignature::Kind::Boolean: r.boolValue = env->CallStaticBooleanMethodA(cls, id, v) == JNI_TRUE; break;
      case MethodSignature::Kind::Object: r.object = env->CallStaticObjectMethodA(cls, id, v); break;
    }
  }
  // After an exception the returned value means nothing, so the result is discarded and the Java
  // error is thrown in its place.
  if (env->ExceptionCheck()) {
    if (r.object) env->DeleteLocalRef(static_cast<jobject>(r.object));
    ThrowPending(env, "java.lang.Throwable", name);
  }
  return r;
}

int JniBridge::DoGetStaticIntField(void* cls, const std::string& name) {
  JNIEnv* env = Env();
  auto c = static_cast<jclass>(cls);
  // The descriptor is part of the lookup: a static field of type long or short is not found under
  // "I" and ends as NoSuchFieldError.
  jfieldID id = env->GetStaticFieldID(c, name.c_str(), "I");
  if (!id || env->ExceptionCheck()) ThrowPending(env, "java.lang.NoSuchFieldError", name);
  const jint value = env->GetStaticIntField(c, id);
  CheckException(env);
  return value;
}

void JniBridge::DoSetStaticIntField(void* cls, const std::string& name, int value) {
  JNIEnv* env = Env();
  auto c = static_cast<jclass>(cls);
  jfieldID id = env->GetStaticFieldID(c, name.c_str(), "I");
  if (!id || env->ExceptionCheck()) ThrowPending(env, "java.lang.NoSuchFieldError", name);
  env->SetStaticIntField(c, id, value);
  CheckException(env);
}

void* JniBridge::DoGetStaticObjectField(void* cls, const std::string& name, const std::string& signature) {
  JNIEnv* env = Env();
  auto c = static_cast<jclass>(cls);
  // The descriptor must be the field's declared type; naming a supertype does not find it.
  jfieldID id = env->GetStaticFieldID(c, name.c_str(), signature.c_str());
  if (!id || env->ExceptionCheck()) ThrowPending(env, "java.lang.NoSuchFieldError", name);
  jobject value = env->GetStaticObjectField(c, id);
  if (env->ExceptionCheck()) {
    if (value) env->DeleteLocalRef(value);
    ThrowPending(env, "java.lang.Throwable", name);
  }
  return value;
}

void* JniBridge::DoNewString(std::u16string_view text) {
  JNIEnv* env = Env();
  // JNI lengths are signed 32-bit values, so a longer text would be cut or turn negative in the
  // cast below.
  if (text.size() > static_cast<std::size_t>(INT_MAX)) throw JavaException("java.lang.OutOfMemoryError", "string too long");
  // The length is passed explicitly, so U+0000 inside the text is kept.
  jstring s = env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
  if (env->ExceptionCheck() || !s) {
    if (s) env->DeleteLocalRef(s);
    ThrowPending(env, "java.lang.OutOfMemoryError", "NewString");
  }
  return s;
}

std::u16string JniBridge::DoGetString(void* string) {
  JNIEnv* env = Env();
  auto s = static_cast<jstring>(string);
  const jsize length = env->GetStringLength(s);
  CheckException(env);
  const jchar* chars = env->GetStringChars(s, nullptr);
  if (!chars) ThrowPending(env, "java.lang.OutOfMemoryError", "GetStringChars");
  // The characters from JNI need not be null-terminated, hence the explicit length. They are
  // copied before the release, after which the pointer is no longer valid.
  std::u16string text(reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(length));
  env->ReleaseStringChars(s, chars);
  return text;
}

bool JniBridge::DoIsInstanceOf(void* object, const std::string& slashClassName) {
  JNIEnv* env = Env();
  auto o = static_cast<jobject>(object);
  // These two classes are already held globally, which saves a lookup and a temporary reference.
  if (slashClassName == "java/lang/Class") return env->IsInstanceOf(o, _classClass) == JNI_TRUE;
  if (slashClassName == "java/lang/String") return env->IsInstanceOf(o, _stringClass) == JNI_TRUE;
  // Adopting the class lets it be released on return. A class that cannot be found throws here and
  // does not count as false.
  LocalRef cls = Adopt(DoFindClass(slashClassName), "FindClass " + slashClassName);
  return env->IsInstanceOf(o, static_cast<jclass>(cls.Handle())) == JNI_TRUE;
}

void* JniBridge::DoGetCurrentActivity() {
  JNIEnv* env = Env();
  // With no source configured the result is a null handle, not an error.
  if (!_activity) return nullptr;
  // The source has to return a new local reference, because ownership passes to the caller of this
  // method. It may leave a Java exception pending, which is converted just below.
  jobject activity = _activity(env);
  if (env->ExceptionCheck()) {
    if (activity) env->DeleteLocalRef(activity);
    ThrowPending(env, "java.lang.Throwable", "current activity");
  }
  return activity;
}

// Runs from noexcept code, so it avoids Env(), which throws on an unattached thread. There it does
// nothing, as a local reference is valid only in the thread that created it.
void JniBridge::DoDeleteLocalRef(void* handle) noexcept {
  JNIEnv* env = nullptr;
  if (_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK && env) {
    env->DeleteLocalRef(static_cast<jobject>(handle));
  }
}

JniBridge::ActivitySource JniBridge::StaticMethodActivity(const std::string& className, std::string method,
                                                          std::string signature) {
  return [cls = SlashName(className), method = std::move(method), signature = std::move(signature)](JNIEnv* env) -> jobject {
    jclass c = env->FindClass(cls.c_str());
    if (!c) return nullptr;  // the pending NoClassDefFoundError reaches the caller
    jmethodID id = env->GetStaticMethodID(c, method.c_str(), signature.c_str());
    jobject activity = id ? env->CallStaticObjectMethod(c, id) : nullptr;
    env->DeleteLocalRef(c);
    return activity;
  };
}

#ifdef __ANDROID__
std::shared_ptr<JniBridge> JniBridge::ForAndroid(std::string registryObjectName) {
  auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
  if (!env) throw JavaException("java.lang.IllegalStateException", "SDL gave no JNI environment");
  JavaVM* vm = nullptr;
  if (env->GetJavaVM(&vm) != JNI_OK || !vm) throw JavaException("java.lang.IllegalStateException", "no JavaVM");
  // SDL's activity getter returns a new local reference, which the bridge takes over.
  auto bridge = std::make_shared<JniBridge>(vm, [](JNIEnv*) { return static_cast<jobject>(SDL_AndroidGetActivity()); });
  bridge->RegisterShareReceiver(std::move(registryObjectName));
  return bridge;
}
#endif

void JniBridge::RegisterShareReceiver(std::string registryObjectName, std::string_view receiverClass) {
  // Accepts the receiver class with dots or slashes and hands it on with slashes; Env() throws
  // first if this thread is not attached.
  ShareReceiverNatives::Register(Env(), SlashName(receiverClass), std::move(registryObjectName));
}

void JniBridge::UnregisterShareReceiver(std::string_view receiverClass) {
  // Normalizes the name as registration does, so either spelling refers to the same class.
  ShareReceiverNatives::Unregister(Env(), SlashName(receiverClass));
}

}  // namespace engine::java
