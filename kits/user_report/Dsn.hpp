#pragma once
#include <optional>
#include <string>

namespace kits::user_report {

// Where reports go, from one text of the form https://PUBLIC_KEY@HOST[:PORT][/PATH]/PROJECT_ID.
struct Dsn {
  std::string publicKey;
  // HOST[:PORT], as written.
  std::string host;
  // "" or "/PATH" (no trailing slash): a server that lives below the host's root.
  std::string pathPrefix;
  std::string projectId;

  // https://HOST[:PORT][/PATH]
  std::string ServiceUrl() const;
  // Where the envelopes are posted.
  std::string EnvelopeUrl() const;

  // Nothing for a text that is not such an address; `why` then says what is wrong (without
  // repeating the key).
  static std::optional<Dsn> Parse(const std::string& text, std::string* why = nullptr);
};

}  // namespace kits::user_report
