/*
 * Finds a response header field by name, ignoring letter case; the first match in received order
 * wins.
 */
#include "kits/http/HttpResponse.hpp"

#include <cctype>

namespace kits::http {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative values, which a plain char may hold.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

const std::string* HttpResponse::Header(std::string_view name) const {
  for (const auto& field : headers) {
    if (SameName(field.first, name)) return &field.second;
  }
  return nullptr;
}

}  // namespace kits::http
