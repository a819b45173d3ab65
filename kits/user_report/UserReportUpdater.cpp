#include "kits/user_report/UserReportUpdater.hpp"

namespace kits::user_report {

void UserReportUpdater::Reset(std::shared_ptr<IUserReportClient> client) { _client = std::move(client); }

engine::Routine UserReportUpdater::Run() {
  // The routine keeps its own reference: a Reset during the frame does not cut it short.
  std::shared_ptr<IUserReportClient> client = _client;
  if (!client) co_return;
  client->Update();
  co_await engine::WaitForEndOfFrame{};
  client->UpdateOnEndOfFrame();
}

}  // namespace kits::user_report
