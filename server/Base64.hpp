#pragma once
#include <string>

namespace scores {

// Standard base64 with padding; false for anything else (other letters, a wrong length).
bool Base64Decode(const std::string& text, std::string& bytes);

}  // namespace scores
