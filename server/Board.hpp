#pragma once
#include <optional>
#include <string>
#include <vector>

#include "server/RedisClient.hpp"

namespace scores {

// The boards in Redis. A day's keys share the hash tag of its date, so a day lives on one
// shard of a cluster: "zr:{2027-01-02}:best" (a sorted set of each player's best) and
// "zr:{2027-01-02}:names" (a hash of the names); both expire 30 days after their day. A
// player's secret hash is kept apart, under the player's own tag: "zr:{p:ID}".
class Board {
 public:
  static constexpr int KeepDays = 30;

  explicit Board(RedisClient& redis) : _redis(redis) {}

  struct Standing {
    bool present = false;
    long long best = 0;
    long long rank = 0;  // 1 = the best of the day
    long long total = 0;
  };
  struct Entry {
    long long rank = 0;
    std::string name;
    long long score = 0;
  };

  // Keeps `secretHash` as the player's if none is kept yet; whether the kept one is it
  // (compared in constant time).
  bool ClaimOrCheckSecret(const std::string& id, const std::string& secretHash);
  // Records a score (kept only if it beats the player's best) and the name (empty: unchanged).
  Standing Record(const std::string& date, int day, const std::string& id, const std::string& name, long long score);
  Standing Of(const std::string& date, const std::string& id);
  std::vector<Entry> Top(const std::string& date, int limit);
  // Counts one more event in a fixed window; the seconds to wait when over `limit`, else 0.
  long long Count(const std::string& key, int limit, int windowSeconds);

 private:
  RedisReply Expect(const std::vector<std::string>& argv, const std::string& key);

  RedisClient& _redis;
};

}  // namespace scores
