/*
 * Sends a request by driving one Java transfer object through JNI and copying its outcome into an
 * HttpResponse. Install resolves the class and its methods once and keeps them in a mutex-guarded
 * record; Send copies that record, gets a JNIEnv for the calling thread and hands over to Run. Run
 * converts the request to Java values, blocks in the Java run method, then reads the results back.
 * Meanwhile Java may report progress through NativeProgress, and another thread may cancel through
 * the wake that Run installs.
 */
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/java/Utf16.hpp"
#include "kits/http/JavaHttpClient.hpp"

namespace kits::http {
namespace {

// What a request needs of the installed class.
struct Bound {
  JavaVM* vm = nullptr;
  // Method IDs stay valid only while their class is loaded, which this reference ensures. Null
  // here means not installed.
  jclass transferClass = nullptr;  // global
  jmethodID constructor = nullptr;
  jmethodID run = nullptr;
  jmethodID cancel = nullptr;
  jmethodID status = nullptr;
  jmethodID body = nullptr;
  jmethodID headers = nullptr;
  jmethodID error = nullptr;
  jmethodID aborted = nullptr;
};

// The mutex guards `bound` only while it is read or replaced, not during a transfer, so requests
// on several threads can run side by side.
struct Installed {
  std::mutex mutex;
  Bound bound;
};

Installed& I() {
  static Installed installed;
  return installed;
}

HttpResponse Failure(std::string error) {
  HttpResponse response;
  response.error = std::move(error);
  return response;
}

// Android's jni.h declares the first parameter as JNIEnv**, the desktop JDK's as void**, hence the
// two forms.
jint Attach(JavaVM* vm, JNIEnv** env) {
#ifdef __ANDROID__
  return vm->AttachCurrentThread(env, nullptr);
#else
  return vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
#endif
}

// Detaches, when the thread ends, a thread this client attached.
struct ThreadAttachment {
  JavaVM* vm = nullptr;
  ~ThreadAttachment() {
    if (vm) vm->DetachCurrentThread();
  }
};
thread_local ThreadAttachment attachment;

// Only a thread attached here is recorded in `attachment`. One that already had an environment
// returns early, so its owner remains in charge of detaching it.
JNIEnv* ThreadEnv(JavaVM* vm) {
  JNIEnv* env = nullptr;
  const jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (rc == JNI_OK) return env;
  if (rc != JNI_EDETACHED || Attach(vm, &env) != JNI_OK) return nullptr;
  attachment.vm = vm;
  return env;
}

// The handle is valid because Run blocks until the Java call returns, with the request alive all
// that time. A callback that throws counts as one that returned false.
jboolean JNICALL NativeProgress(JNIEnv*, jclass, jlong handle, jdouble up, jdouble down) {
  // No C++ exception may cross into Java.
  try {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the handle is the request's address, handed to Java by Run
    const auto* request = reinterpret_cast<const HttpRequest*>(static_cast<std::intptr_t>(handle));
    return request->progress(up, down) ? JNI_TRUE : JNI_FALSE;
  } catch (...) {
    return JNI_FALSE;
  }
}

// A Java string of any UTF-8 text (NewStringUTF would mangle characters outside the BMP).
jstring JavaString(JNIEnv* env, const std::string& utf8) {
  const std::u16string text = engine::java::Utf16::FromUtf8(utf8);
  return env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
}

// A null string becomes an empty one, so a null from the Java error method reads as no error in
// Run.
std::string CppString(JNIEnv* env, jstring string) {
  if (!string) return {};
  const jsize length = env->GetStringLength(string);
  std::u16string text(static_cast<std::size_t>(length), u'\0');
  env->GetStringRegion(string, 0, length, reinterpret_cast<jchar*>(text.data()));
  return engine::java::Utf16::ToUtf8(text);
}

// True (and the exception cleared) when Java threw: out of memory, most likely.
bool Threw(JNIEnv* env) {
  // Few JNI calls are allowed while an exception is pending, so it is cleared before the caller
  // goes on to build its failure.
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  return true;
}

// Local references need no release here: Send runs this in a local frame of its own.
HttpResponse Run(JNIEnv* env, const Bound& in, const HttpRequest& request) {
  const bool post = request.method == HttpMethod::Post;
  // Java array lengths are signed 32-bit, so a larger size would not survive the casts to jsize
  // below.
  if (request.body.size() > static_cast<std::size_t>(INT_MAX)) return Failure("request body too large");

  // Names and values alternate in one flat array: two headers give four elements, with the second
  // name at index 2 and its value at 3.
  jobjectArray headers =
      env->NewObjectArray(static_cast<jsize>(request.headers.size() * 2), env->FindClass("java/lang/String"), nullptr);
  if (Threw(env) || !headers) return Failure("out of memory for request headers");
  jsize index = 0;
  for (const auto& [name, value] : request.headers) {
    for (const std::string* text : {&name, &value}) {
      jstring string = JavaString(env, *text);
      if (Threw(env) || !string) return Failure("out of memory for request headers");
      env->SetObjectArrayElement(headers, index++, string);
      // Released at once because the number of headers has no limit here, while Send's frame asks
      // for room for only 16 references.
      env->DeleteLocalRef(string);
    }
  }
  jbyteArray body = env->NewByteArray(static_cast<jsize>(post ? request.body.size() : 0));
  if (Threw(env) || !body) return Failure("out of memory for the request body");
  if (post) {
    env->SetByteArrayRegion(body, 0, static_cast<jsize>(request.body.size()),
                            reinterpret_cast<const jbyte*>(request.body.data()));
  }
  jstring url = JavaString(env, request.url);
  jstring caFile = JavaString(env, request.caFile);
  if (Threw(env) || !url || !caFile) return Failure("out of memory for the request");

  const auto handle = static_cast<jlong>(reinterpret_cast<std::intptr_t>(&request));
  jobject transfer = env->NewObject(in.transferClass, in.constructor, handle, request.progress ? JNI_TRUE : JNI_FALSE);
  if (Threw(env) || !transfer) return Failure("cannot create the Java transfer");

  // The wake runs on the cancelling thread, which needs the transfer as a global reference.
  jobject shared = nullptr;
  if (request.cancellation) {
    shared = env->NewGlobalRef(transfer);
    if (!shared) return Failure("cannot share the Java transfer");
    JavaVM* vm = in.vm;
    jmethodID cancel = in.cancel;
    // The wake is in place before the transfer starts, so a cancellation during the blocking call
    // can reach it.
    const bool installed = request.cancellation->InstallWake([vm, shared, cancel] {
      JNIEnv* wakeEnv = nullptr;
      bool attachedHere = false;
      // A cancelling thread unknown to the JVM is attached for this one call and detached again,
      // so it is left as it was found.
      if (vm->GetEnv(reinterpret_cast<void**>(&wakeEnv), JNI_VERSION_1_6) != JNI_OK) {
        if (Attach(vm, &wakeEnv) != JNI_OK) return;
        attachedHere = true;
      }
      wakeEnv->CallVoidMethod(shared, cancel);
      if (wakeEnv->ExceptionCheck()) wakeEnv->ExceptionClear();
      if (attachedHere) vm->DetachCurrentThread();
    });
    // Already cancelled: no wake was stored, so the global reference has no other user and the
    // transfer is never run.
    if (!installed) {
      env->DeleteGlobalRef(shared);
      HttpResponse response;
      response.aborted = true;
      response.error = "aborted";
      return response;
    }
  }
  // Keeps timeouts within 1 to INT_MAX, since zero means no timeout to HttpURLConnection: 0
  // becomes 1, and 3000000000 becomes 2147483647.
  const auto clampMs = [](std::chrono::milliseconds ms) {
    return static_cast<jint>(std::min<long long>(std::max<long long>(ms.count(), 1), INT_MAX));
  };
  // The variadic call checks no types, so the arguments must match, in order, the descriptor
  // Install gives for `run`.
  env->CallVoidMethod(transfer, in.run, url, post ? JNI_TRUE : JNI_FALSE, headers, body,
                      clampMs(request.connectTimeout), clampMs(request.timeout), caFile,
                      static_cast<jint>(std::min<std::size_t>(request.maxResponseBytes, INT_MAX)));
  // RemoveWake waits for a wake in progress, so the global reference must be deleted after it, not
  // before. Both steps precede the exception check so that a failed transfer is cleaned up too.
  if (request.cancellation) request.cancellation->RemoveWake();
  if (shared) env->DeleteGlobalRef(shared);
  if (Threw(env)) return Failure("the Java transfer failed");

  HttpResponse response;
  response.aborted = env->CallBooleanMethod(transfer, in.aborted) == JNI_TRUE;
  response.error = CppString(env, static_cast<jstring>(env->CallObjectMethod(transfer, in.error)));
  if (Threw(env)) return Failure("cannot read the Java transfer's outcome");
  // A failed or aborted transfer stops here, with the status still 0 and no body or headers.
  if (!response.error.empty()) return response;

  response.status = env->CallIntMethod(transfer, in.status);
  auto bytes = static_cast<jbyteArray>(env->CallObjectMethod(transfer, in.body));
  auto fields = static_cast<jobjectArray>(env->CallObjectMethod(transfer, in.headers));
  if (Threw(env) || !bytes || !fields) return Failure("cannot read the Java transfer's outcome");
  response.body.resize(static_cast<std::size_t>(env->GetArrayLength(bytes)));
  env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(response.body.size()),
                          reinterpret_cast<jbyte*>(response.body.data()));
  const jsize count = env->GetArrayLength(fields);
  // Reads pairs and ignores an unpaired last element: with a count of 5, i takes 0 and 2, and
  // element 4 is skipped.
  for (jsize i = 0; i + 1 < count; i += 2) {
    auto name = static_cast<jstring>(env->GetObjectArrayElement(fields, i));
    auto value = static_cast<jstring>(env->GetObjectArrayElement(fields, i + 1));
    response.headers.emplace_back(CppString(env, name), CppString(env, value));
    env->DeleteLocalRef(name);
    env->DeleteLocalRef(value);
  }
  if (Threw(env)) return Failure("cannot read the Java transfer's outcome");
  return response;
}

}  // namespace

bool JavaHttpClient::Install(JavaVM* vm, std::string& error) {
  Installed& installed = I();
  std::lock_guard lock(installed.mutex);
  // A repeated call succeeds and keeps the first binding, even if `vm` differs.
  if (installed.bound.transferClass) return true;
  JNIEnv* env = vm ? ThreadEnv(vm) : nullptr;
  if (!env) {
    error = "no JVM for the HTTP client";
    return false;
  }
  jclass local = env->FindClass(TransferClass);
  if (!local || Threw(env)) {
    error = std::string("no class ") + TransferClass;
    return false;
  }
  // The descriptor stands for a long, two doubles and a boolean result, and must agree with
  // NativeProgress's parameters after the class.
  JNINativeMethod progress{const_cast<char*>("nativeProgress"), const_cast<char*>("(JDD)Z"),
                           reinterpret_cast<void*>(&NativeProgress)};
  const bool registered = env->RegisterNatives(local, &progress, 1) == JNI_OK && !Threw(env);
  Bound in;
  in.vm = vm;
  in.constructor = env->GetMethodID(local, "<init>", "(JZ)V");
  in.run = env->GetMethodID(local, "run", "(Ljava/lang/String;Z[Ljava/lang/String;[BIILjava/lang/String;I)V");
  in.cancel = env->GetMethodID(local, "cancel", "()V");
  in.status = env->GetMethodID(local, "status", "()I");
  in.body = env->GetMethodID(local, "body", "()[B");
  in.headers = env->GetMethodID(local, "headers", "()[Ljava/lang/String;");
  in.error = env->GetMethodID(local, "error", "()Ljava/lang/String;");
  in.aborted = env->GetMethodID(local, "aborted", "()Z");
  const bool found = !Threw(env) && in.constructor && in.run && in.cancel && in.status && in.body && in.headers &&
                     in.error && in.aborted;
  // The global reference is made only when everything was found, so one null check below covers a
  // missing method, a failed registration and a failed reference.
  if (registered && found) in.transferClass = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  if (!in.transferClass) {
    error = std::string(TransferClass) + " does not have the expected methods";
    return false;
  }
  installed.bound = in;
  return true;
}

bool JavaHttpClient::IsInstalled() {
  std::lock_guard lock(I().mutex);
  return I().bound.transferClass != nullptr;
}

void JavaHttpClient::Uninstall() {
  Installed& installed = I();
  std::lock_guard lock(installed.mutex);
  if (!installed.bound.transferClass) return;
  if (JNIEnv* env = ThreadEnv(installed.bound.vm)) env->DeleteGlobalRef(installed.bound.transferClass);
  // An empty record makes IsInstalled false and lets a later Install bind again.
  installed.bound = Bound{};
}

HttpResponse JavaHttpClient::Send(const HttpRequest& request) {
  Bound bound;
  {
    std::lock_guard lock(I().mutex);
    bound = I().bound;
  }
  if (!bound.transferClass) return Failure("the Java HTTP client is not installed");
  JNIEnv* env = ThreadEnv(bound.vm);
  if (!env) return Failure("cannot attach this thread to the JVM");
  // A frame of its own: a long-lived worker thread must not pile up local references.
  if (env->PushLocalFrame(16) != JNI_OK) {
    // A failed push leaves an OutOfMemoryError pending, which is cleared here so that it does not
    // surface in the thread's next JNI use.
    Threw(env);
    return Failure("out of memory for the Java transfer");
  }
  HttpResponse response = Run(env, bound, request);
  // The response holds only C++ data, so no local reference has to survive the frame.
  env->PopLocalFrame(nullptr);
  return response;
}

}  // namespace kits::http
