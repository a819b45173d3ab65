#pragma once

namespace kits::ads {

// How a show request ended.
enum class ShowResult { Failed, Skipped, Finished };

// "failed", "skipped" or "finished", for logs.
const char* ToString(ShowResult result);

}  // namespace kits::ads
