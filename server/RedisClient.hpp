#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct redisContext;

namespace scores {

// Redis could not be reached, or answered what the service cannot use: the request gets 503.
struct RedisUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One reply, copied out of hiredis's.
struct RedisReply {
  enum class Type { Nil, Integer, String, Status, Error, Array };
  Type type = Type::Nil;
  long long integer = 0;
  std::string str;
  std::vector<RedisReply> elements;
  bool IsNil() const { return type == Type::Nil; }
};

// Where a Redis server listens: "HOST:PORT" or "unix:PATH".
struct RedisEndpoint {
  std::string host;
  int port = 0;
  std::string socket;
  static bool Parse(const std::string& text, RedisEndpoint& endpoint);
  std::string Name() const { return socket.empty() ? host + ":" + std::to_string(port) : "unix:" + socket; }
  bool operator<(const RedisEndpoint& o) const { return Name() < o.Name(); }
};

// A blocking client of a single Redis server or of a Redis Cluster (found out on connecting):
// each command goes to the node that owns its key's slot, follows MOVED and ASK redirections,
// and is sent once more on a fresh connection after a dropped one. Commands are always
// argument vectors, never formatted text. One client per thread.
class RedisClient {
 public:
  RedisClient(RedisEndpoint seed, int timeoutMs);
  ~RedisClient();
  RedisClient(const RedisClient&) = delete;
  RedisClient& operator=(const RedisClient&) = delete;

  // `key` picks the node (empty: any node). An error reply comes back as a reply of type Error;
  // no answer at all throws RedisUnavailable.
  RedisReply Command(const std::vector<std::string>& argv, const std::string& key);

  // The cluster slot of a key (its hash tag's, if it has one).
  static int Slot(const std::string& key);

 private:
  struct Connection;
  Connection& ConnectionTo(const RedisEndpoint& endpoint);
  void Drop(const RedisEndpoint& endpoint);
  void LoadSlots();
  RedisReply Send(Connection& connection, const std::vector<std::string>& argv);
  const RedisEndpoint& NodeOf(const std::string& key);

  RedisEndpoint _seed;
  int _timeoutMs;
  bool _probed = false;
  bool _cluster = false;
  std::vector<RedisEndpoint> _nodes;
  // For each of the 16384 slots, an index into _nodes.
  std::vector<std::uint16_t> _slotNode;
  std::map<RedisEndpoint, std::unique_ptr<Connection>> _connections;
};

}  // namespace scores
