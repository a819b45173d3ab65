/*
 * Logs what the app asks of an ad network and reports outcomes on demand. Show leads into Finish
 * when autoFinish is set; otherwise the test calls Finish itself. Finish, Ready and Error share
 * Deliver, so listeners hear nothing until the main-thread queue runs.
 */
#include "tests/src/modules/FakeAdsClient.hpp"

#include <algorithm>

#include "engine/core/MainThread.hpp"

namespace ads_tests {

using kits::ads::IAdsListener;
using kits::ads::ShowResult;

void FakeAdsClient::AddListener(IAdsListener* listener) {
  if (std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end()) _listeners.push_back(listener);
}

void FakeAdsClient::RemoveListener(IAdsListener* listener) {
  _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), listener), _listeners.end());
}

void FakeAdsClient::Initialize(const std::string& gameId, bool testMode) { initializations.emplace_back(gameId, testMode); }

bool FakeAdsClient::IsReady(const std::string& placementId) const {
  // A placement the test never scripted counts as not ready, and find keeps the lookup from adding
  // an entry.
  auto it = _ready.find(placementId);
  return it != _ready.end() && it->second;
}

void FakeAdsClient::Show(const std::string& placementId) {
  shows.push_back(placementId);
  // Read before the next line clears it; otherwise an automatic finish would turn into Failed for
  // a ready placement.
  const bool wasReady = IsReady(placementId);
  if (!alwaysReady) _ready[placementId] = false;
  if (!autoFinish) return;
  // Like a network: a placement that was not ready fails.
  Finish(placementId, wasReady ? *autoFinish : ShowResult::Failed);
}

void FakeAdsClient::Finish(const std::string& placementId, ShowResult result) {
  Deliver([placementId, result](IAdsListener& l) { l.OnAdsFinish(placementId, result); });
}

// Only notifies the listeners. IsReady keeps its answer until the test also calls SetReady.
void FakeAdsClient::Ready(const std::string& placementId) {
  Deliver([placementId](IAdsListener& l) { l.OnAdsReady(placementId); });
}

void FakeAdsClient::Error(const std::string& message) {
  Deliver([message](IAdsListener& l) { l.OnAdsError(message); });
}

int FakeAdsClient::ShowCount(const std::string& placementId) const {
  return static_cast<int>(std::count(shows.begin(), shows.end(), placementId));
}

void FakeAdsClient::Deliver(std::function<void(IAdsListener&)> call) {
  engine::MainThread::Post([this, call = std::move(call)] {
    // Copied when the queue runs, so listeners may add or remove themselves during a callback
    // without upsetting the loop. One removed midway is still called in this round and must still
    // exist.
    const auto listeners = _listeners;
    for (IAdsListener* l : listeners) call(*l);
  });
}

}  // namespace ads_tests
