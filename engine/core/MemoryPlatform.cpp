/*
 * Turns a capture down with a debug line, and answers a size request by reporting that size
 * through Application before returning true.
 */
#include "engine/core/MemoryPlatform.hpp"

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"

namespace engine {

bool MemoryPlatform::CaptureScreenshot(const std::string& path) {
  Log::Debug("No renderer attached: screen not captured to " + path);
  return false;
}

bool MemoryPlatform::RequestScreenSize(int width, int height) {
  Application::OnScreenSizeChanged(width, height);
  return true;
}

}  // namespace engine
