/*
 * Moves ownership by emptying the source, so two LocalRefs never release one handle.
 */
#include "engine/java/LocalRef.hpp"

#include <utility>

#include "engine/java/IJavaBridge.hpp"

namespace engine::java {

LocalRef::LocalRef(LocalRef&& other) noexcept
    : _bridge(std::exchange(other._bridge, nullptr)),
      _handle(std::exchange(other._handle, nullptr)),
      _serial(std::exchange(other._serial, 0)) {}

LocalRef& LocalRef::operator=(LocalRef&& other) noexcept {
  if (this != &other) {
    // The reference held so far goes back to its bridge before its fields are overwritten.
    Reset();
    _bridge = std::exchange(other._bridge, nullptr);
    _handle = std::exchange(other._handle, nullptr);
    _serial = std::exchange(other._serial, 0);
  }
  return *this;
}

void LocalRef::Reset() noexcept {
  // Release receives the whole object, so the fields are cleared only afterwards.
  if (_handle && _bridge) _bridge->Release(*this);
  _bridge = nullptr;
  _handle = nullptr;
  _serial = 0;
}

}  // namespace engine::java
