/*
 * Takes a report address apart and builds the service and envelope URLs from its parts. Parse
 * hands an empty Dsn to ParseInto, which checks the text from left to right (scheme, key, host)
 * and then splits the path from its right end. The parts are stored only after the last check has
 * passed, so a refused text never yields a half-filled result. Every refusal goes through Fail
 * with a fixed phrase, which the client puts into its log line without exposing the key.
 */
#include "kits/user_report/Dsn.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace kits::user_report {
namespace {

// Returns false in every case, so a check can set the reason and leave in one statement; a null
// why is allowed.
bool Fail(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}

// The cast matters: isalnum is undefined for negative values, which bytes above 127 have where
// char is signed.
bool IsKeyChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }

// Host names, IPv4 addresses and bracketed IPv6 addresses, with an optional port. Nothing that
// could change what the URL means (credentials, queries, fragments, spaces) gets through.
bool IsHost(std::string_view host) {
  if (host.empty()) return false;
  std::string_view name = host;
  std::string_view port;
  // An IPv6 address has colons of its own, so for a bracketed host the port is looked for only
  // after the closing bracket.
  if (name.front() == '[') {
    std::size_t close = name.find(']');
    if (close == std::string_view::npos) return false;
    std::string_view inside = name.substr(1, close - 1);
    if (inside.empty() || !std::all_of(inside.begin(), inside.end(), [](char c) {
          return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
        })) {
      return false;
    }
    std::string_view rest = name.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      port = rest.substr(1);
      if (port.empty()) return false;
    }
  } else {
    // The first colon starts the port; a second one ends up inside the port and fails the digit
    // check below.
    std::size_t colon = name.find(':');
    if (colon != std::string_view::npos) {
      port = name.substr(colon + 1);
      name = name.substr(0, colon);
      if (port.empty()) return false;
    }
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) {
          return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
        })) {
      return false;
    }
  }
  if (!port.empty()) {
    // At most five digits reach stoi, so it can neither throw nor overflow: the largest is 99999,
    // which the range check then refuses.
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      return false;
    int value = std::stoi(std::string(port));
    if (value < 1 || value > 65535) return false;
  }
  return true;
}

bool IsPathSegment(std::string_view segment) {
  // Dot segments are refused because URL handling may resolve them, and the request would then go
  // to a different path.
  return !segment.empty() && segment != "." && segment != ".." &&
         std::all_of(segment.begin(), segment.end(), [](char c) { return IsKeyChar(c) || c == '.' || c == '~'; });
}

bool ParseInto(const std::string& text, Dsn& dsn, std::string* why) {
  static constexpr std::string_view scheme = "https://";
  if (text.empty()) return Fail(why, "is empty");
  std::string lower = text.substr(0, std::min(text.size(), scheme.size()));
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower != scheme) return Fail(why, "does not start with https://");
  // The scheme matched in full, so the text is long enough for this cut. The views made from here
  // on point into text.
  std::string_view rest = std::string_view(text).substr(scheme.size());

  std::size_t at = rest.find('@');
  std::size_t slash = rest.find('/');
  // With a slash before the @, the @ belongs to the path and there is no key.
  if (at == std::string_view::npos || (slash != std::string_view::npos && slash < at)) {
    return Fail(why, "has no public key before an @");
  }
  std::string_view key = rest.substr(0, at);
  // A secret key after a colon is an old form; the public key is all a client may hold.
  if (std::size_t colon = key.find(':'); colon != std::string_view::npos) key = key.substr(0, colon);
  if (key.empty() || !std::all_of(key.begin(), key.end(), IsKeyChar)) return Fail(why, "has a public key that is not valid");
  rest = rest.substr(at + 1);

  slash = rest.find('/');
  if (slash == std::string_view::npos) return Fail(why, "has no project identifier after the host");
  std::string_view host = rest.substr(0, slash);
  if (!IsHost(host)) return Fail(why, "has a host that is not valid");
  std::string_view path = rest.substr(slash + 1);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  // The last segment is the project and what precedes it the prefix: "relay/eu/42" gives project
  // "42" and, after the loop below, prefix "/relay/eu".
  std::size_t last = path.rfind('/');
  std::string_view project = last == std::string_view::npos ? path : path.substr(last + 1);
  std::string_view prefix = last == std::string_view::npos ? std::string_view() : path.substr(0, last);
  if (project.empty() || !std::all_of(project.begin(), project.end(), IsKeyChar)) {
    return Fail(why, "has a project identifier that is missing or not valid");
  }
  std::string prefixText;
  while (!prefix.empty()) {
    std::size_t next = prefix.find('/');
    std::string_view segment = prefix.substr(0, next);
    if (!IsPathSegment(segment)) return Fail(why, "has a path that is not valid");
    prefixText += "/";
    prefixText += segment;
    prefix = next == std::string_view::npos ? std::string_view() : prefix.substr(next + 1);
  }

  dsn.publicKey = std::string(key);
  dsn.host = std::string(host);
  dsn.pathPrefix = std::move(prefixText);
  dsn.projectId = std::string(project);
  return true;
}

}  // namespace

std::string Dsn::ServiceUrl() const { return "https://" + host + pathPrefix; }

// Prefix "/relay" and project "42" give the path /relay/api/42/envelope/; the key is not part of
// the URL but travels in a request header.
std::string Dsn::EnvelopeUrl() const { return ServiceUrl() + "/api/" + projectId + "/envelope/"; }

std::optional<Dsn> Dsn::Parse(const std::string& text, std::string* why) {
  Dsn dsn;
  if (!ParseInto(text, dsn, why)) return std::nullopt;
  return dsn;
}

}  // namespace kits::user_report
