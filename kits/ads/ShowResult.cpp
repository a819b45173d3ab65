/*
 * Maps how a show ended to fixed log text; a value outside the enumerators gives "unknown".
 */
#include "kits/ads/ShowResult.hpp"

namespace kits::ads {

const char* ToString(ShowResult result) {
  switch (result) {
    case ShowResult::Failed:
      return "failed";
    case ShowResult::Skipped:
      return "skipped";
    case ShowResult::Finished:
      return "finished";
  }
  return "unknown";
}

}  // namespace kits::ads
