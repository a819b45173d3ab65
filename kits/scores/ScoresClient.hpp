#pragma once
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kits/common/KitWorker.hpp"
#include "kits/scores/ScoresPlayer.hpp"

namespace kits::scores {

struct ScoresOptions {
  // The service's https:// base address; empty: the client does nothing at all.
  std::string baseUrl;
  // PEM file of the authorities to trust; empty: the system's.
  std::string caFile;
  std::string dataFolder;
  std::string playerFileName = "scores_player";
  // Submissions not yet answered, kept across runs.
  std::string outboxFileName = "scores_outbox";
  // After a failed transfer, a 429 without Retry-After or a 5xx.
  std::chrono::milliseconds retryDelay{60000};
  std::size_t maxQueued = 16;
};

// What the service said to one submission, delivered on the main thread by Poll.
struct ScoresResult {
  std::string date;
  // False: refused for good (the service named a reason); the run is dropped from the outbox.
  bool accepted = false;
  // True: not answered yet (offline, busy, a server fault); the run waits in the outbox and is
  // sent again later, when another result comes for it.
  bool queued = false;
  long status = 0;
  long long score = 0;
  long long best = 0;  // the player's best of the day
  long long rank = 0;
  long long total = 0;
  std::string reason;
};

// One line of a day's board. The name is the service's text as it came: show it through
// PlayerName::ForDisplay.
struct ScoresEntry {
  long long rank = 0;
  std::string name;
  long long score = 0;
};

// The top of a day's board (FetchTop), delivered on the main thread by PollBoards.
struct ScoresBoard {
  std::string date;
  // False: no board came (offline, an error, an answer of another shape).
  bool ok = false;
  long long total = 0;
  std::vector<ScoresEntry> entries;  // best first, at most the limit asked for
};

class IScoresClient {
 public:
  virtual ~IScoresClient() = default;
  virtual bool Enabled() const = 0;
  // Queues a daily run (the replay's bytes) for `date` (YYYY-MM-DD) under `name` (may be empty)
  // and sends it as soon as the service answers; offline, it waits in the data folder.
  virtual void Submit(const std::string& date, const std::string& replay, const std::string& name) = 0;
  // On the main thread: hands the answers that arrived since the last call to `take`.
  virtual void Poll(const std::function<void(const ScoresResult&)>& take) = 0;
  // Asks for the best `limit` (1 to 100) of `date`'s board, after the submissions queued before.
  virtual void FetchTop(const std::string& date, int limit) = 0;
  // On the main thread: hands the boards that arrived since the last call to `take`.
  virtual void PollBoards(const std::function<void(const ScoresBoard&)>& take) = 0;
};

// The daily boards' client: the outbox file and the transfers live on a KitWorker; the answers
// come back to the main thread through Poll.
class ScoresClient : public IScoresClient {
 public:
  explicit ScoresClient(ScoresOptions options);
  ~ScoresClient() override;

  bool Enabled() const override { return !_options.baseUrl.empty(); }
  void Submit(const std::string& date, const std::string& replay, const std::string& name) override;
  void Poll(const std::function<void(const ScoresResult&)>& take) override;
  void FetchTop(const std::string& date, int limit) override;
  void PollBoards(const std::function<void(const ScoresBoard&)>& take) override;

  // The base64 of `bytes` (the wire form of a replay).
  static std::string Base64(const std::string& bytes);

 private:
  struct Entry {
    std::string date;
    std::string replay;  // base64
    std::string name;
  };
  // Worker side.
  bool LoadOutbox();
  void SaveOutbox();
  void SendNext();
  void Answered(const http::HttpResponse& response);
  void Deliver(ScoresResult result);
  std::string BaseUrl() const;

  ScoresOptions _options;
  std::vector<Entry> _outbox;
  bool _loaded = false;
  bool _sending = false;
  bool _retryPending = false;
  bool _haveIdentity = false;
  ScoresPlayer _player;

  std::mutex _mutex;
  std::deque<ScoresResult> _results;
  std::deque<ScoresBoard> _boards;

  common::KitWorker _worker;  // last: stopped first
};

}  // namespace kits::scores
