#include "kits/http/HttpClient.hpp"
#include "kits/http/JavaHttpClient.hpp"

namespace kits::http {

// Android's HTTP stack through JNI: the system's trust store, and no TLS library in the APK. The
// app installs the Java side at start (JavaHttpClient::Install, on the main thread).
HttpResponse HttpClient::Send(const HttpRequest& request) { return JavaHttpClient::Send(request); }

}  // namespace kits::http
