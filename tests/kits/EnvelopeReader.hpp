#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace report_tests {

// Reads an upload's body with the protocol's own Python library (Debian's, for /usr/bin/python3)
// and returns {"headers": ..., "items": [{"headers": ..., "json": payload}, ...]}; a failed
// test and a discarded value when the library cannot read it.
nlohmann::json ReadEnvelope(const std::string& folder, const std::string& body);

}  // namespace report_tests
