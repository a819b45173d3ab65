// libcurl is loaded when the first transfer starts, not with the program: with its TLS, Kerberos
// and LDAP dependencies it is a third of the libraries the game would load before its first
// frame, and no frame needs the network. The curl functions the kits call are defined here and
// forward to the loaded library; a curl function used without an entry here fails to link, so
// none can slip back to the start-up path unnoticed.
#define CURL_DISABLE_TYPECHECK  // the type-checking macros would stand in for the definitions
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <mutex>
#include <string>

#include "engine/core/Log.hpp"

namespace {

#ifdef __ANDROID__
constexpr const char* kLibrary = "libcurl.so";
#else
constexpr const char* kLibrary = "libcurl.so.4";
#endif

// The functions forwarded as they are: result type, name, parameters, arguments, the result
// when libcurl cannot be loaded.
#define ZOBRIN_CURL_FUNCTIONS(X)                                                                            \
  X(CURLcode, curl_global_init, (long flags), (flags), CURLE_FAILED_INIT)                                   \
  X(CURL*, curl_easy_init, (), (), nullptr)                                                                 \
  X(void, curl_easy_cleanup, (CURL * curl), (curl), )                                                       \
  X(const char*, curl_easy_strerror, (CURLcode code), (code), "libcurl is not available")                   \
  X(curl_slist*, curl_slist_append, (curl_slist * list, const char* text), (list, text), nullptr)           \
  X(void, curl_slist_free_all, (curl_slist * list), (list), )                                               \
  X(CURLM*, curl_multi_init, (), (), nullptr)                                                               \
  X(CURLMcode, curl_multi_add_handle, (CURLM * multi, CURL * curl), (multi, curl), CURLM_INTERNAL_ERROR)    \
  X(CURLMcode, curl_multi_remove_handle, (CURLM * multi, CURL * curl), (multi, curl), CURLM_INTERNAL_ERROR) \
  X(CURLMcode, curl_multi_perform, (CURLM * multi, int* running), (multi, running), CURLM_INTERNAL_ERROR)    \
  X(CURLMcode, curl_multi_poll, (CURLM * multi, curl_waitfd* fds, unsigned count, int ms, int* ready),      \
    (multi, fds, count, ms, ready), CURLM_INTERNAL_ERROR)                                                   \
  X(CURLMcode, curl_multi_wakeup, (CURLM * multi), (multi), CURLM_INTERNAL_ERROR)                           \
  X(CURLMsg*, curl_multi_info_read, (CURLM * multi, int* left), (multi, left), nullptr)                     \
  X(const char*, curl_multi_strerror, (CURLMcode code), (code), "libcurl is not available")                 \
  X(CURLMcode, curl_multi_cleanup, (CURLM * multi), (multi), CURLM_INTERNAL_ERROR)

struct Api {
// name and params make up the member's declarator, which cannot be in parentheses.
#define ZOBRIN_CURL_FIELD(result, name, params, args, fallback) \
  result(*name) params = nullptr;  // NOLINT(bugprone-macro-parentheses)
  ZOBRIN_CURL_FUNCTIONS(ZOBRIN_CURL_FIELD)
#undef ZOBRIN_CURL_FIELD
  // The variadic two take their value as libcurl reads it (see the definitions below).
  CURLcode (*curl_easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*curl_easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
  bool loaded = false;
};

template <typename F>
bool Find(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
}

// Null when the library or one of its functions cannot be found (logged once).
const Api* Library() {
  static Api api;
  static std::once_flag once;
  std::call_once(once, [] {
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* error = dlerror();
      engine::Log::Error(std::string("Network: cannot load ") + kLibrary + ": " + (error ? error : "unknown error"));
      return;
    }
    bool found = Find(library, "curl_easy_setopt", api.curl_easy_setopt) &&
                 Find(library, "curl_easy_getinfo", api.curl_easy_getinfo);
#define ZOBRIN_CURL_FIND(result, name, params, args, fallback) found = found && Find(library, #name, api.name);
    ZOBRIN_CURL_FUNCTIONS(ZOBRIN_CURL_FIND)
#undef ZOBRIN_CURL_FIND
    api.loaded = found;
    if (!found) engine::Log::Error(std::string("Network: ") + kLibrary + " lacks a function the game uses");
    // The library stays loaded for the rest of the run: its threads and handles may outlive any owner.
  });
  return api.loaded ? &api : nullptr;
}

}  // namespace

extern "C" {

#define ZOBRIN_CURL_DEFINE(result, name, params, args, fallback) \
  result name params {                                           \
    const Api* api = Library();                                  \
    if (!api) return fallback;                                   \
    return api->name args;                                       \
  }
ZOBRIN_CURL_FUNCTIONS(ZOBRIN_CURL_DEFINE)
#undef ZOBRIN_CURL_DEFINE

// libcurl's own signatures end their named parameters with an enum, which clang flags for
// va_start; an enum of int range is passed as an int, as libcurl's own definitions rely on.
#ifdef __clang__
#pragma clang diagnostic ignored "-Wvarargs"
#endif

// The value's type follows from the option's number range, as in libcurl itself.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
  const Api* api = Library();
  if (!api) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, option);
  CURLcode rc;
  // The branches differ only in the type va_arg reads, which the clone check does not compare.
  if (option < CURLOPTTYPE_OBJECTPOINT) {  // NOLINT(bugprone-branch-clone)
    rc = api->curl_easy_setopt(curl, option, va_arg(args, long));
  } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
    rc = api->curl_easy_setopt(curl, option, va_arg(args, void*));
  } else if (option < CURLOPTTYPE_OFF_T) {
    using Function = void (*)();
    rc = api->curl_easy_setopt(curl, option, va_arg(args, Function));
  } else if (option < CURLOPTTYPE_BLOB) {
    rc = api->curl_easy_setopt(curl, option, va_arg(args, curl_off_t));
  } else {
    rc = api->curl_easy_setopt(curl, option, va_arg(args, void*));
  }
  va_end(args);
  return rc;
}

// Every kind of information is returned through a pointer.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
  const Api* api = Library();
  if (!api) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, info);
  void* out = va_arg(args, void*);
  va_end(args);
  return api->curl_easy_getinfo(curl, info, out);
}

}  // extern "C"
