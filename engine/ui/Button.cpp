/*
 * Gates a button's onClick; a click without a callback still succeeds.
 */
#include "engine/ui/Button.hpp"

namespace engine {

bool Button::Click() {
  if (!IsActiveAndEnabled()) return false;
  if (onClick) onClick();
  return true;
}

}  // namespace engine
