#pragma once
#include <memory>

#include "engine/core/Routine.hpp"
#include "kits/user_report/IUserReportClient.hpp"

namespace kits::user_report {

// The client's per-frame drive as a routine: Reset with the client, then start Run() on a
// component each frame; it updates the client at once and again at the end of the frame.
// Made once and reused; holding the client keeps it alive until the routine ends.
class UserReportUpdater {
 public:
  void Reset(std::shared_ptr<IUserReportClient> client);
  engine::Routine Run();

 private:
  std::shared_ptr<IUserReportClient> _client;
};

}  // namespace kits::user_report
