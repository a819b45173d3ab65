/*
 * Makes the last step of SyncTextInput do nothing on this platform.
 */
#include "engine/backend/sdl/SdlInput.hpp"

namespace engine {

void SdlInput::FollowOnPage(const InputField*) {}

}  // namespace engine
