/*
 * Sends Redis commands and finds the node each one belongs to. Command asks NodeOf for the node,
 * which has LoadSlots fetch the slot map while _probed is false, then takes a cached connection
 * from ConnectionTo and passes the arguments to Send. Clearing _probed is how a redirection or a
 * failure asks for a fresh map; the reload itself waits until the next NodeOf. Connections are
 * opened on first use, kept per endpoint and replaced once broken. Nothing here locks, so one
 * client must not be shared between threads.
 */
#include "server/RedisClient.hpp"

#include <hiredis/hiredis.h>

#include <cstdlib>
#include <utility>

namespace scores {

namespace {

constexpr int SlotCount = 16384;
// Passes after the first, so a command gets at most six, the retry after a dropped connection
// included.
constexpr int MaxRedirections = 5;

std::uint16_t Crc16(const char* data, std::size_t length) {
  // CRC16-CCITT (XModem), as Redis Cluster hashes keys.
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < length; ++i) {
    // The cast to uint8_t keeps bytes from 0x80 up from being sign-extended into the upper bits.
    crc = static_cast<std::uint16_t>(crc ^ (static_cast<std::uint8_t>(data[i]) << 8));
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

// Recursive, as CLUSTER SLOTS answers with arrays inside arrays. A reply type not listed here
// comes out as Nil.
RedisReply Copy(const redisReply* r) {
  RedisReply out;
  switch (r->type) {
    case REDIS_REPLY_INTEGER:
      out.type = RedisReply::Type::Integer;
      out.integer = r->integer;
      break;
    case REDIS_REPLY_STRING:
    case REDIS_REPLY_STATUS:
    case REDIS_REPLY_ERROR:
      out.type = r->type == REDIS_REPLY_STRING   ? RedisReply::Type::String
                 : r->type == REDIS_REPLY_STATUS ? RedisReply::Type::Status
                                                 : RedisReply::Type::Error;
      out.str.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ARRAY:
      out.type = RedisReply::Type::Array;
      for (std::size_t i = 0; i < r->elements; ++i) out.elements.push_back(Copy(r->element[i]));
      break;
    default:
      break;
  }
  return out;
}

// "MOVED 3999 127.0.0.1:6381" / "ASK ..." -> the node named.
bool Redirection(const RedisReply& reply, const char* kind, RedisEndpoint& to) {
  if (reply.type != RedisReply::Type::Error || reply.str.rfind(kind, 0) != 0) return false;
  // The address is the last word. If Parse refuses it, the reply goes back to the caller as an
  // ordinary error.
  const std::size_t space = reply.str.rfind(' ');
  return space != std::string::npos && RedisEndpoint::Parse(reply.str.substr(space + 1), to);
}

}  // namespace

// Owns the hiredis context, so erasing or resetting a map entry closes its socket.
struct RedisClient::Connection {
  redisContext* context = nullptr;
  ~Connection() {
    if (context) redisFree(context);
  }
};

bool RedisEndpoint::Parse(const std::string& text, RedisEndpoint& endpoint) {
  // Starts blank, so an old socket path cannot linger beside a new host and override it in Name().
  // After a false return the fields may be half filled.
  endpoint = RedisEndpoint{};
  if (text.rfind("unix:", 0) == 0) {
    endpoint.socket = text.substr(5);
    return !endpoint.socket.empty();
  }
  // The last colon parts off the port, so "::1:6379" gives the host "::1".
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  endpoint.host = text.substr(0, colon);
  const std::string port = text.substr(colon + 1);
  // A cluster node may add "@busport".
  char* end = nullptr;
  const long value = std::strtol(port.c_str(), &end, 10);
  // For "7000@17000" strtol stops at '@' and gives 7000; "7000x" is refused.
  if (end == port.c_str() || (*end != 0 && *end != '@') || value <= 0 || value > 65535) return false;
  endpoint.port = static_cast<int>(value);
  return true;
}

RedisClient::RedisClient(RedisEndpoint seed, int timeoutMs) : _seed(std::move(seed)), _timeoutMs(timeoutMs) {}
// Defaulted here, where Connection is complete, as deleting through the map's unique_ptr needs.
RedisClient::~RedisClient() = default;

// Hashes only the text between the first '{' and the next '}', so "{a}:x" and "{a}:y" share a
// slot. With "{}" or no closing brace the whole key is hashed.
int RedisClient::Slot(const std::string& key) {
  const std::size_t open = key.find('{');
  if (open != std::string::npos) {
    const std::size_t close = key.find('}', open + 1);
    if (close != std::string::npos && close > open + 1)
      return Crc16(key.data() + open + 1, close - open - 1) % SlotCount;
  }
  return Crc16(key.data(), key.size()) % SlotCount;
}

RedisClient::Connection& RedisClient::ConnectionTo(const RedisEndpoint& endpoint) {
  std::unique_ptr<Connection>& slot = _connections[endpoint];
  // hiredis leaves err set after a failed read or write and the context is of no more use, so it
  // is replaced below.
  if (slot && slot->context && !slot->context->err) return *slot;
  slot = std::make_unique<Connection>();
  // 1500 ms becomes 1 s and 500000 microseconds.
  const timeval timeout{_timeoutMs / 1000, (_timeoutMs % 1000) * 1000};
  slot->context = endpoint.socket.empty() ? redisConnectWithTimeout(endpoint.host.c_str(), endpoint.port, timeout)
                                          : redisConnectUnixWithTimeout(endpoint.socket.c_str(), timeout);
  if (!slot->context || slot->context->err) {
    // errstr lives inside the context, so it is copied before the reset frees it.
    const std::string why = slot->context ? slot->context->errstr : "out of memory";
    slot.reset();
    throw RedisUnavailable("redis " + endpoint.Name() + ": " + why);
  }
  // The timeout given above bounds connecting; this one bounds the reads and writes of later
  // commands.
  redisSetTimeout(slot->context, timeout);
  return *slot;
}

void RedisClient::Drop(const RedisEndpoint& endpoint) { _connections.erase(endpoint); }

RedisReply RedisClient::Send(Connection& connection, const std::vector<std::string>& argv) {
  std::vector<const char*> args;
  std::vector<std::size_t> lengths;
  for (const std::string& a : argv) {
    args.push_back(a.data());
    lengths.push_back(a.size());
  }
  // The lengths let an argument hold spaces or zero bytes. The pointers lead into argv, which
  // outlives the call.
  void* raw = redisCommandArgv(connection.context, static_cast<int>(args.size()), args.data(), lengths.data());
  // Null means that no reply came, a timeout included. An error sent by the server is a reply and
  // is returned as one.
  if (!raw) throw RedisUnavailable(std::string("redis: ") + connection.context->errstr);
  redisReply* reply = static_cast<redisReply*>(raw);
  RedisReply out = Copy(reply);
  freeReplyObject(reply);
  return out;
}

void RedisClient::LoadSlots() {
  // Any node that answers can tell the map: the seed first, then those seen before (the seed
  // may be the master that just failed).
  std::vector<RedisEndpoint> candidates = {_seed};
  for (const RedisEndpoint& n : _nodes)
    if (n.Name() != _seed.Name()) candidates.push_back(n);
  RedisReply slots;
  bool answered = false;
  std::string why;
  for (const RedisEndpoint& candidate : candidates) {
    try {
      slots = Send(ConnectionTo(candidate), {"CLUSTER", "SLOTS"});
      answered = true;
      break;
    } catch (const RedisUnavailable& e) {
      Drop(candidate);
      why = e.what();
    }
  }
  if (!answered) throw RedisUnavailable(why);
  _probed = true;
  // A single server answers "ERR This instance has cluster support disabled".
  if (slots.type != RedisReply::Type::Array) {
    _cluster = false;
    return;
  }
  _cluster = true;
  std::vector<RedisEndpoint> nodes;
  // A slot that no range covers stays at index 0, the first master listed.
  _slotNode.assign(SlotCount, 0);
  for (const RedisReply& range : slots.elements) {
    // A range is its first slot, its last slot, the master and then the replicas; a node starts
    // with host and port.
    if (range.elements.size() < 3 || range.elements[2].elements.size() < 2) continue;
    const RedisReply& master = range.elements[2];
    RedisEndpoint node;
    node.host = master.elements[0].str.empty() ? _seed.host : master.elements[0].str;
    node.port = static_cast<int>(master.elements[1].integer);
    // One master can hold several ranges, so it is looked up by name and keeps a single index.
    std::size_t index = 0;
    while (index < nodes.size() && nodes[index].Name() != node.Name()) ++index;
    if (index == nodes.size()) nodes.push_back(node);
    for (long long s = range.elements[0].integer; s <= range.elements[1].integer && s < SlotCount; ++s)
      if (s >= 0) _slotNode[static_cast<std::size_t>(s)] = static_cast<std::uint16_t>(index);
  }
  // Replicas are known too, for the next reload after a failover.
  for (const RedisReply& range : slots.elements)
    for (std::size_t i = 3; i < range.elements.size(); ++i) {
      if (range.elements[i].elements.size() < 2) continue;
      RedisEndpoint node;
      node.host = range.elements[i].elements[0].str.empty() ? _seed.host : range.elements[i].elements[0].str;
      node.port = static_cast<int>(range.elements[i].elements[1].integer);
      bool known = false;
      for (const RedisEndpoint& n : nodes) known = known || n.Name() == node.Name();
      // Added after the masters, so the indices already in _slotNode still hold.
      if (!known) nodes.push_back(node);
    }
  _nodes = std::move(nodes);
}

const RedisEndpoint& RedisClient::NodeOf(const std::string& key) {
  if (!_probed) LoadSlots();
  if (!_cluster || key.empty()) return _seed;
  return _nodes[_slotNode[static_cast<std::size_t>(Slot(key))]];
}

RedisReply RedisClient::Command(const std::vector<std::string>& argv, const std::string& key) {
  bool retried = false;
  // A copy, since a reload replaces _nodes and would leave a reference from NodeOf dangling.
  RedisEndpoint target = NodeOf(key);
  bool asking = false;
  for (int hop = 0; hop <= MaxRedirections; ++hop) {
    RedisReply reply;
    try {
      Connection& c = ConnectionTo(target);
      // ASKING counts only for the next command on the same connection, so it goes directly before
      // it.
      if (asking) Send(c, {"ASKING"});
      reply = Send(c, argv);
    } catch (const RedisUnavailable&) {
      // A dropped connection (a restart, a failed-over master): once more, after asking the
      // cluster afresh who holds the slot.
      Drop(target);
      if (retried) throw;
      retried = true;
      _probed = false;
      target = NodeOf(key);
      asking = false;
      continue;
    }
    RedisEndpoint to;
    if (Redirection(reply, "MOVED", to)) {
      // The slot has a new owner: this command goes straight there, and the next call reloads the
      // map.
      _probed = false;
      target = to;
      asking = false;
      continue;
    }
    if (Redirection(reply, "ASK", to)) {
      // ASK holds for this command only, while the slot is being moved, so the map is left as it
      // is.
      target = to;
      asking = true;
      continue;
    }
    // A cluster mid-failover refuses for a moment.
    if (reply.type == RedisReply::Type::Error &&
        (reply.str.rfind("CLUSTERDOWN", 0) == 0 || reply.str.rfind("TRYAGAIN", 0) == 0 ||
         reply.str.rfind("LOADING", 0) == 0)) {
      _probed = false;
      throw RedisUnavailable("redis: " + reply.str);
    }
    return reply;
  }
  throw RedisUnavailable("redis: too many redirections");
}

}  // namespace scores
