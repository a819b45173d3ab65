#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace report_tests {

// The protocol's own envelope parsers: Debian's Python library (for /usr/bin/python3) and the
// JavaScript one from npm (envelope-js/, installed by scripts/install-deps test).
enum class EnvelopeParser { Python, JavaScript };

inline const char* Name(EnvelopeParser parser) { return parser == EnvelopeParser::Python ? "Python" : "JavaScript"; }

// Reads an upload's body with the parser and returns {"headers": ..., "items": [{"headers": ...,
// "json": payload}, ...]}; the JavaScript parser adds each item's data category ("category"). A
// failed test and a discarded value when the library cannot read it.
nlohmann::json ReadEnvelope(const std::string& folder, const std::string& body,
                            EnvelopeParser parser = EnvelopeParser::Python);

}  // namespace report_tests
