/*
 * Keeps the one table of script commands and converts argument text for their checks. Lookups
 * return pointers into the table, which stay valid when other commands are added but not once
 * their own command is removed. The two argument helpers write `out` only on success.
 */
#include "engine/script/ScriptCommands.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

#include "engine/script/ScriptRunner.hpp"

namespace engine {
namespace {

// Filled with the built-in commands on first use, so a later Add under a built-in name replaces
// that command.
std::map<std::string, ScriptCommandSpec>& Table() {
  static std::map<std::string, ScriptCommandSpec> table = [] {
    std::map<std::string, ScriptCommandSpec> t;
    for (auto& [name, spec] : ScriptRunner::BuiltInCommands()) t[name] = std::move(spec);
    return t;
  }();
  return table;
}

}  // namespace

void ScriptCommands::Add(const std::string& name, ScriptCommandSpec spec) { Table()[name] = std::move(spec); }

void ScriptCommands::Remove(const std::string& name) { Table().erase(name); }

const ScriptCommandSpec* ScriptCommands::Find(const std::string& name) {
  auto it = Table().find(name);
  return it == Table().end() ? nullptr : &it->second;
}

bool ScriptCommands::IsSetup(const ScriptCommand& cmd) {
  const ScriptCommandSpec* spec = Find(cmd.name);
  return spec && spec->setup;
}

bool ScriptCommands::IntegerArg(const std::string& s, long long min, long long max, long long& out, std::string& why) {
  why.clear();
  size_t digits = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
  if (digits >= s.size()) return false;
  for (size_t i = digits; i < s.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  // strtoll clamps on overflow and reports it only through errno, which it does not clear itself;
  // the clamped value could otherwise pass as in range.
  errno = 0;
  long long v = std::strtoll(s.c_str(), nullptr, 10);
  if (errno == ERANGE || v < min || v > max) {
    why = s + " is out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")";
    return false;
  }
  out = v;
  return true;
}

bool ScriptCommands::FiniteArg(const std::string& s, float& out, std::string& why) {
  why.clear();
  if (s.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (*end != '\0') return false;
  // 1e39 fits a double but not a float, so the size is tested before the cast.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
    why = s + " is not a finite number";
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

}  // namespace engine
