/*
 * Keeps daily boards, player secrets and event counters in Redis, with nothing cached here.
 * Commands go through Expect, which turns an error reply into an exception, so the callers only
 * interpret replies that succeeded. Record writes first and then reads the result back through Of.
 */
#include "server/Board.hpp"

#include <openssl/crypto.h>

namespace scores {

namespace {

std::string BestKey(const std::string& date) { return "zr:{" + date + "}:best"; }
std::string NamesKey(const std::string& date) { return "zr:{" + date + "}:names"; }
std::string PlayerKey(const std::string& id) { return "zr:{p:" + id + "}"; }

}  // namespace

RedisReply Board::Expect(const std::vector<std::string>& argv, const std::string& key) {
  RedisReply reply = _redis.Command(argv, key);
  if (reply.type == RedisReply::Type::Error) throw RedisUnavailable("redis " + argv[0] + ": " + reply.str);
  return reply;
}

bool Board::ClaimOrCheckSecret(const std::string& id, const std::string& secretHash) {
  const std::string key = PlayerKey(id);
  // HSETNX stores only when the field is absent, so of two first claims at once one wins and the
  // other is compared with it below.
  if (Expect({"HSETNX", key, "secret", secretHash}, key).integer == 1) return true;
  const RedisReply kept = Expect({"HGET", key, "secret"}, key);
  // The sizes must match first, as CRYPTO_memcmp reads the same length from both.
  if (kept.type != RedisReply::Type::String || kept.str.size() != secretHash.size()) return false;
  return CRYPTO_memcmp(kept.str.data(), secretHash.data(), secretHash.size()) == 0;
}

// `day` is the number of `date` counted from the Unix epoch: day 20000 expires at 20031 * 86400 =
// 1730678400. The time is absolute, so later writes do not prolong the board.
Board::Standing Board::Record(const std::string& date, int day, const std::string& id, const std::string& name,
                              long long score) {
  const std::string best = BestKey(date);
  const std::string names = NamesKey(date);
  // The end of the day plus the days kept, the same whichever copy of the service writes.
  const std::string expireAt = std::to_string((static_cast<long long>(day) + 1 + KeepDays) * 86400);
  // GT still adds a new player; it only stops a lower score from replacing a higher one.
  Expect({"ZADD", best, "GT", std::to_string(score), id}, best);
  Expect({"EXPIREAT", best, expireAt}, best);
  if (!name.empty()) {
    Expect({"HSET", names, id, name}, names);
    Expect({"EXPIREAT", names, expireAt}, names);
  }
  return Of(date, id);
}

Board::Standing Board::Of(const std::string& date, const std::string& id) {
  const std::string best = BestKey(date);
  Standing s;
  const RedisReply score = Expect({"ZSCORE", best, id}, best);
  if (score.IsNil()) {
    s.total = Expect({"ZCARD", best}, best).integer;
    return s;
  }
  s.present = true;
  s.best = std::stoll(score.str);
  // ZREVRANK counts from 0 at the highest score.
  s.rank = Expect({"ZREVRANK", best, id}, best).integer + 1;
  s.total = Expect({"ZCARD", best}, best).integer;
  return s;
}

std::vector<Board::Entry> Board::Top(const std::string& date, int limit) {
  const std::string best = BestKey(date);
  const std::string names = NamesKey(date);
  // Both ends are inclusive: a limit of 10 asks for 0 to 9. The limit must be at least 1, since an
  // end of -1 means the whole set.
  const RedisReply range = Expect({"ZREVRANGE", best, "0", std::to_string(limit - 1), "WITHSCORES"}, best);
  std::vector<Entry> entries;
  std::vector<std::string> ask = {"HMGET", names};
  for (std::size_t i = 0; i + 1 < range.elements.size(); i += 2) {
    Entry e;
    e.rank = static_cast<long long>(entries.size()) + 1;
    e.score = std::stoll(range.elements[i + 1].str);
    entries.push_back(e);
    ask.push_back(range.elements[i].str);
  }
  // HMGET without fields is an error, which Expect would throw.
  if (entries.empty()) return entries;
  const RedisReply got = Expect(ask, names);
  // Names come back in the order asked; a player without one keeps an empty name.
  for (std::size_t i = 0; i < entries.size() && i < got.elements.size(); ++i)
    if (got.elements[i].type == RedisReply::Type::String) entries[i].name = got.elements[i].str;
  return entries;
}

long long Board::Count(const std::string& key, int limit, int windowSeconds) {
  const long long n = Expect({"INCR", key}, key).integer;
  // Only the first event starts the expiry, so later ones do not stretch the window.
  if (n == 1) Expect({"EXPIRE", key, std::to_string(windowSeconds)}, key);
  if (n <= limit) return 0;
  long long ttl = Expect({"TTL", key}, key).integer;
  // A key left without an expiry (a crash between the two commands) gets one now.
  if (ttl < 0) {
    Expect({"EXPIRE", key, std::to_string(windowSeconds)}, key);
    ttl = windowSeconds;
  }
  // A TTL rounded down to 0 becomes 1, because 0 tells the caller the event is within the limit.
  return ttl > 0 ? ttl : 1;
}

}  // namespace scores
