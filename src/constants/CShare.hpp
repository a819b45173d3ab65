/*
 * File name of the score screenshot, with a JPEG extension.
 */
#pragma once
#include <string>

namespace Constants {

struct CShare {
  static inline const std::string ShareScoreScreenshotName = "share_screenshot.jpg";
};

}  // namespace Constants
