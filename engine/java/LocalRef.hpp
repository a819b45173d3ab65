#pragma once
#include <cstdint>

namespace engine::java {

class IJavaBridge;

// A local reference to a Java object or class, released when it goes out of scope. Locals of one
// scope are destroyed in reverse order of declaration, so a function that keeps each reference in
// the narrowest scope that uses it releases them in reverse order of acquisition, also while an
// exception unwinds. A null reference (a Java method returned null) holds nothing.
// The bridge must outlive every reference it handed out.
class LocalRef {
 public:
  LocalRef() noexcept = default;
  ~LocalRef() { Reset(); }
  LocalRef(LocalRef&& other) noexcept;
  LocalRef& operator=(LocalRef&& other) noexcept;
  LocalRef(const LocalRef&) = delete;
  LocalRef& operator=(const LocalRef&) = delete;

  bool IsNull() const noexcept { return _handle == nullptr; }
  explicit operator bool() const noexcept { return _handle != nullptr; }
  // The implementation's handle (a jobject for JNI).
  void* Handle() const noexcept { return _handle; }
  IJavaBridge* Bridge() const noexcept { return _bridge; }
  // Releases the reference now.
  void Reset() noexcept;

 private:
  friend class IJavaBridge;
  LocalRef(IJavaBridge* bridge, void* handle, std::uint64_t serial) noexcept
      : _bridge(bridge), _handle(handle), _serial(serial) {}

  IJavaBridge* _bridge = nullptr;
  void* _handle = nullptr;
  std::uint64_t _serial = 0;
};

}  // namespace engine::java
