/*
 * Submits runs to the scores service through an outbox kept on disk, and fetches daily boards.
 * Submit and FetchTop check their input and post the work to _worker, where SendNext sends the
 * front entry and Answered either keeps it for a retry or removes it and moves on, one submission
 * at a time. The outbox and its flags have no lock because they are used only from worker tasks
 * and answers. Results return through _results and _boards under _mutex, and reach the caller when
 * it polls.
 */
#include "kits/scores/ScoresClient.hpp"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/FrameSchedule.hpp"
#include "engine/core/Log.hpp"
#include "kits/common/TextFile.hpp"

namespace kits::scores {
namespace {

using nlohmann::json;

// A replay is a few KB; the cap keeps a planted or damaged outbox from filling memory.
constexpr std::size_t kMaxReplayBase64 = std::size_t{256} * 1024;
constexpr std::size_t kMaxOutboxBytes = std::size_t{4} * 1024 * 1024;

// The date goes into the request's path: only the calendar's own form is let through.
bool IsDate(const std::string& s) {
  // Tests the shape alone: digits everywhere except the dashes at positions 4 and 7, so no slash
  // or dot can get into the path.
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (i != 4 && i != 7 && (s[i] < '0' || s[i] > '9')) return false;
  return true;
}

// Used on entries read back from the outbox file; those from Submit were encoded here.
bool IsBase64(const std::string& s) {
  if (s.empty() || s.size() > kMaxReplayBase64 || s.size() % 4 != 0) return false;
  for (char c : s)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
          c == '='))
      return false;
  return true;
}

// A whole number of an answer, or `fallback`: json::value throws on another type, and an answer
// is outside input.
long long Int(const json& j, const char* key, long long fallback = 0) {
  const auto it = j.find(key);
  // Floating-point numbers count as another type, so 6.0 yields the fallback.
  return it != j.end() && it->is_number_integer() ? it->get<long long>() : fallback;
}

}  // namespace

// Each three bytes make 24 bits, cut into four 6-bit table indexes: "Man" gives 19, 22, 5, 46, or
// "TWFu". One or two bytes left over are padded with '=', so "M" becomes "TQ==".
std::string ScoresClient::Base64(const std::string& bytes) {
  static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap round for inputs shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts keep a negative char from spreading its sign bits over the other bytes.
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += {table[v >> 18], table[(v >> 12) & 63], table[(v >> 6) & 63], table[v & 63]};
  }
  if (i + 1 == bytes.size()) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    out += {table[v >> 18], table[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += {table[v >> 18], table[(v >> 12) & 63], table[(v >> 6) & 63], '='};
  }
  return out;
}

ScoresClient::ScoresClient(ScoresOptions options) : _options(std::move(options)) {
  // With no address nothing is posted, so the outbox file is not even read.
  if (_options.baseUrl.empty()) return;
  // Whatever a past run left in the outbox goes out now.
  _worker.Post([this] { SendNext(); });
}

// Tasks and answers capture this, so the worker is stopped before the members go.
ScoresClient::~ScoresClient() { _worker.Stop(); }

void ScoresClient::Submit(const std::string& date, const std::string& replay, const std::string& name) {
  if (!Enabled()) return;
  if (!IsDate(date)) {
    engine::Log::Warning("Scores: a run for a malformed date was not submitted");
    return;
  }
  Entry entry{date, Base64(replay), name};
  _worker.Post([this, entry = std::move(entry)]() mutable {
    // The stored entries must be in memory before the new one is added, or the save below would
    // overwrite the file without them.
    LoadOutbox();
    if (_outbox.size() >= _options.maxQueued) _outbox.erase(_outbox.begin());  // the oldest goes first
    _outbox.push_back(std::move(entry));
    // Saved before sending, so the run is already on disk if the process ends before the service
    // answers.
    SaveOutbox();
    SendNext();
  });
}

void ScoresClient::Poll(const std::function<void(const ScoresResult&)>& take) {
  std::deque<ScoresResult> results;
  {
    std::lock_guard lock(_mutex);
    // Swapped out under the lock and handed over after it is released, so the callback may call
    // this client again without deadlock.
    results.swap(_results);
  }
  for (const ScoresResult& r : results) take(r);
}

void ScoresClient::FetchTop(const std::string& date, int limit) {
  if (!Enabled()) return;
  if (!IsDate(date) || limit < 1 || limit > 100) {
    engine::Log::Warning("Scores: a board of a malformed date or size was not asked for");
    return;
  }
  _worker.Post([this, date, limit] {
    http::HttpRequest request;
    request.method = http::HttpMethod::Get;
    request.url = BaseUrl() + "/v1/daily/" + date + "/top?limit=" + std::to_string(limit);
    request.caFile = _options.caFile;
    request.timeout = std::chrono::milliseconds(15000);
    request.maxResponseBytes = std::size_t{64} * 1024;
    _worker.Send(std::move(request), [this, date, limit](const http::HttpResponse& response) {
      if (response.aborted) return;
      ScoresBoard board;
      board.date = date;
      // A failed request gives null and a malformed body a discarded value. Neither is an object,
      // so both take the branch that logs; the board is delivered either way, with its date.
      const json j = response.IsSuccess() ? json::parse(response.body, nullptr, false) : json();
      if (j.is_object() && j.contains("entries") && j["entries"].is_array()) {
        board.ok = true;
        board.total = Int(j, "total");
        for (const json& e : j["entries"]) {
          // Holds the board to the size asked for, even if the service sends more.
          if (static_cast<int>(board.entries.size()) == limit) break;
          // A missing or non-integer rank reads as 0, so such an entry is skipped and the rest are
          // kept.
          if (!e.is_object() || Int(e, "rank") <= 0) continue;
          const auto name = e.find("name");
          board.entries.push_back(
              {Int(e, "rank"), name != e.end() && name->is_string() ? name->get<std::string>() : "", Int(e, "score")});
        }
      } else {
        engine::Log::Debug("Scores: no board (" +
                           (response.error.empty() ? "status " + std::to_string(response.status) : response.error) +
                           ")");
      }
      std::lock_guard lock(_mutex);
      _boards.push_back(std::move(board));
    });
  });
}

void ScoresClient::PollBoards(const std::function<void(const ScoresBoard&)>& take) {
  std::deque<ScoresBoard> boards;
  {
    std::lock_guard lock(_mutex);
    boards.swap(_boards);
  }
  for (const ScoresBoard& b : boards) take(b);
}

std::string ScoresClient::BaseUrl() const {
  // The paths appended to this start with a slash, so trailing ones are removed to avoid a double
  // slash.
  std::string base = _options.baseUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

void ScoresClient::Deliver(ScoresResult result) {
  {
    // The result is queued before the wake-up, so the frame it causes finds it; the lock is
    // released first.
    std::lock_guard lock(_mutex);
    _results.push_back(std::move(result));
  }
  // Polled by the frame: a loop asleep between frames must run one.
  engine::FrameSchedule::Wake();
}

bool ScoresClient::LoadOutbox() {
  if (_loaded) return true;
  // Set before the read, so a failed load is not tried again. The queue then starts empty, and the
  // next save replaces the file.
  _loaded = true;
  const auto path = std::filesystem::path(_options.dataFolder) / _options.outboxFileName;
  const common::TextFile::ReadResult read = common::TextFile::Read(path, kMaxOutboxBytes);
  if (read.status == common::TextFile::Status::Absent) return true;
  if (read.status != common::TextFile::Status::Ok) {
    engine::Log::Warning("Scores: the outbox could not be read; it starts empty");
    return false;
  }
  const json j = json::parse(read.content, nullptr, false);
  if (!j.is_array()) {
    engine::Log::Warning("Scores: the outbox is malformed; it starts empty");
    return false;
  }
  for (const json& e : j) {
    if (!e.is_object() || !e.contains("date") || !e["date"].is_string() || !e.contains("replay") ||
        !e["replay"].is_string())
      continue;
    Entry entry{e["date"].get<std::string>(), e["replay"].get<std::string>(),
                e.contains("name") && e["name"].is_string() ? e["name"].get<std::string>() : std::string()};
    // The file is outside input, and its date goes into a request path, so entries are tested
    // again. Bad ones are skipped singly; once maxQueued are loaded, later ones are left out.
    if (IsDate(entry.date) && IsBase64(entry.replay) && _outbox.size() < _options.maxQueued)
      _outbox.push_back(std::move(entry));
  }
  return true;
}

void ScoresClient::SaveOutbox() {
  json j = json::array();
  for (const Entry& e : _outbox) j.push_back({{"date", e.date}, {"replay", e.replay}, {"name", e.name}});
  std::string error;
  const auto path = std::filesystem::path(_options.dataFolder) / _options.outboxFileName;
  // The whole queue is rewritten at each change. If that fails, the entries in memory are still
  // sent during this run.
  if (!common::TextFile::WriteAtomically(path, j.dump() + "\n", error))
    engine::Log::Warning("Scores: the outbox could not be written: " + error);
}

void ScoresClient::SendNext() {
  LoadOutbox();
  // Allows one submission in flight, and makes new runs wait for a pending retry instead of
  // cutting its delay short.
  if (_sending || _retryPending || _outbox.empty() || _worker.Stopping()) return;
  // The identity is loaded at the first send. After a failure the runs stay queued, and the next
  // call tries again.
  if (!_haveIdentity) {
    std::string error;
    if (!ScoresPlayer::LoadOrCreate(std::filesystem::path(_options.dataFolder) / _options.playerFileName, _player,
                                    error)) {
      engine::Log::Warning("Scores: no player, so no submission: " + error);
      return;
    }
    _haveIdentity = true;
  }
  const Entry& e = _outbox.front();
  json body = {{"replay", e.replay}, {"id", _player.Id()}, {"secret", _player.Secret()}};
  if (!e.name.empty()) body["name"] = e.name;
  http::HttpRequest request;
  request.method = http::HttpMethod::Post;
  request.url = BaseUrl() + "/v1/daily/" + e.date + "/runs";
  request.headers = {{"Content-Type", "application/json"}};
  request.body = body.dump();
  request.caFile = _options.caFile;
  request.maxResponseBytes = std::size_t{64} * 1024;
  // Set before Send, so that Answered, however early it runs, is the one to clear it last.
  _sending = true;
  _worker.Send(std::move(request), [this](const http::HttpResponse& response) { Answered(response); });
}

void ScoresClient::Answered(const http::HttpResponse& response) {
  // Cleared first, because SendNext at the end would otherwise return at once.
  _sending = false;
  // The entry stays in the outbox, so the next start can send it.
  if (response.aborted) return;
  // A transport error, 429 or a 5xx such as 503 is worth a retry; other answers settle the entry
  // for good.
  const bool again =
      !response.error.empty() || response.status == 0 || response.status == 429 || response.status >= 500;
  if (again) {
    // Kept for later: the service is away or busy, the run is still good.
    std::chrono::milliseconds delay = _options.retryDelay;
    if (const std::string* after = response.Header("Retry-After")) {
      char* end = nullptr;
      const long seconds = std::strtol(after->c_str(), &end, 10);
      // Takes only whole seconds from 1 to 3600: "120" waits two minutes. The date form of the
      // header, trailing text or a larger number leaves the configured delay in place.
      if (end != after->c_str() && *end == 0 && seconds > 0 && seconds <= 3600) delay = std::chrono::seconds(seconds);
    }
    engine::Log::Debug("Scores: the submission waits in the outbox (" +
                       (response.error.empty() ? "status " + std::to_string(response.status) : response.error) + ")");
    ScoresResult waiting;
    waiting.date = _outbox.front().date;
    waiting.queued = true;
    waiting.status = response.status;
    Deliver(std::move(waiting));
    _retryPending = true;
    _worker.After(delay, [this] {
      // Must be cleared before SendNext, which returns while a retry is pending.
      _retryPending = false;
      SendNext();
    });
    return;
  }
  ScoresResult result;
  result.date = _outbox.front().date;
  result.status = response.status;
  const json j = json::parse(response.body, nullptr, false);
  // Success needs a JSON object too; a 200 with any other body is reported as not accepted, and
  // its entry is also removed.
  if (response.IsSuccess() && j.is_object()) {
    result.accepted = true;
    result.score = Int(j, "score");
    // Without a "best" in the answer, this run's own score stands in.
    result.best = Int(j, "best", result.score);
    result.rank = Int(j, "rank");
    result.total = Int(j, "total");
  } else {
    // Refused for good (a 4xx): sending it again would be refused again.
    result.reason = j.is_object() && j.contains("error") && j["error"].is_string()
                        ? j["error"].get<std::string>()
                        : "status " + std::to_string(response.status);
    engine::Log::Warning("Scores: the service refused a run (" + std::to_string(response.status) +
                         "): " + result.reason);
  }
  // Removed and saved before SendNext, so that the call takes the following entry and a restart
  // does not send this one again. The chain goes on until the outbox is empty or an answer asks
  // for a retry.
  _outbox.erase(_outbox.begin());
  SaveOutbox();
  Deliver(std::move(result));
  SendNext();
}

}  // namespace kits::scores
