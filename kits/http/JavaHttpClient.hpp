#pragma once
#include <jni.h>

#include <string>

#include "kits/http/HttpRequest.hpp"
#include "kits/http/HttpResponse.hpp"

namespace kits::http {

// HTTPS over java.net.HttpURLConnection through JNI (com.quorvel.zobrin.HttpTransfer): Android's
// HTTP client, with the platform's trust store and no TLS library of ours. Same contract as the
// libcurl client; runs on the desktop JVM too, which is where its tests run.
//
// Send blocks, for the kits' worker threads. A thread that is not attached to the JVM is attached
// on its first request and detached when it ends; a thread attached by someone else stays so.
class JavaHttpClient {
 public:
  static constexpr const char* TransferClass = "com/quorvel/zobrin/HttpTransfer";

  // Keeps the transfer class and binds its native progress report. Call once, from a thread whose
  // class loader sees the app's classes (Android's main thread: a thread attached from native code
  // sees only the system's). False with `error` set when the class is missing.
  static bool Install(JavaVM* vm, std::string& error);
  static bool IsInstalled();
  // Releases the class (from an attached thread, once no request runs); Send then fails.
  static void Uninstall();

  static HttpResponse Send(const HttpRequest& request);
};

}  // namespace kits::http
