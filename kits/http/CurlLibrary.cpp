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

struct Api {
  CURLcode (*globalInit)(long) = nullptr;
  CURL* (*easyInit)() = nullptr;
  CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easyPerform)(CURL*) = nullptr;
  void (*easyCleanup)(CURL*) = nullptr;
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
  const char* (*easyStrerror)(CURLcode) = nullptr;
  curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
  void (*slistFreeAll)(curl_slist*) = nullptr;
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
    api.loaded = Find(library, "curl_global_init", api.globalInit) && Find(library, "curl_easy_init", api.easyInit) &&
                 Find(library, "curl_easy_setopt", api.easySetopt) &&
                 Find(library, "curl_easy_perform", api.easyPerform) &&
                 Find(library, "curl_easy_cleanup", api.easyCleanup) &&
                 Find(library, "curl_easy_getinfo", api.easyGetinfo) &&
                 Find(library, "curl_easy_strerror", api.easyStrerror) &&
                 Find(library, "curl_slist_append", api.slistAppend) &&
                 Find(library, "curl_slist_free_all", api.slistFreeAll);
    if (!api.loaded) engine::Log::Error(std::string("Network: ") + kLibrary + " lacks a function the game uses");
    // The library stays loaded for the rest of the run: its threads and handles may outlive any owner.
  });
  return api.loaded ? &api : nullptr;
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
  const Api* api = Library();
  return api ? api->globalInit(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init() {
  const Api* api = Library();
  return api ? api->easyInit() : nullptr;
}

// The value's type follows from the option's number range, as in libcurl itself.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
  const Api* api = Library();
  if (!api) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, option);
  CURLcode rc;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    rc = api->easySetopt(curl, option, va_arg(args, long));
  } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
    rc = api->easySetopt(curl, option, va_arg(args, void*));
  } else if (option < CURLOPTTYPE_OFF_T) {
    using Function = void (*)();
    rc = api->easySetopt(curl, option, va_arg(args, Function));
  } else if (option < CURLOPTTYPE_BLOB) {
    rc = api->easySetopt(curl, option, va_arg(args, curl_off_t));
  } else {
    rc = api->easySetopt(curl, option, va_arg(args, void*));
  }
  va_end(args);
  return rc;
}

CURLcode curl_easy_perform(CURL* curl) {
  const Api* api = Library();
  return api ? api->easyPerform(curl) : CURLE_FAILED_INIT;
}

void curl_easy_cleanup(CURL* curl) {
  if (const Api* api = Library()) api->easyCleanup(curl);
}

// Every kind of information is returned through a pointer.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
  const Api* api = Library();
  if (!api) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, info);
  void* out = va_arg(args, void*);
  va_end(args);
  return api->easyGetinfo(curl, info, out);
}

const char* curl_easy_strerror(CURLcode code) {
  const Api* api = Library();
  return api ? api->easyStrerror(code) : "libcurl is not available";
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
  const Api* api = Library();
  return api ? api->slistAppend(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
  if (const Api* api = Library()) api->slistFreeAll(list);
}

}  // extern "C"
