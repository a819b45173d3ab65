#include "engine/script/ScriptParser.hpp"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/script/DumpPath.hpp"

namespace engine {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Reads one token at `i`: a JSON-style "quoted string", a path with [bracketed] parts, or a run
// of non-space characters.
bool NextToken(const std::string& s, size_t& i, std::string& token, std::string& error) {
  while (i < s.size() && IsSpace(s[i])) ++i;
  if (i >= s.size()) return false;
  if (s[i] == '"') {
    size_t j = i + 1;
    while (j < s.size() && s[j] != '"') j += s[j] == '\\' ? 2 : 1;
    if (j >= s.size()) {
      error = "unterminated quoted text";
      return false;
    }
    auto parsed = nlohmann::json::parse(s.substr(i, j + 1 - i), nullptr, false);
    if (!parsed.is_string()) {
      error = "bad quoted text " + s.substr(i, j + 1 - i);
      return false;
    }
    token = parsed.get<std::string>();
    i = j + 1;
    return true;
  }
  size_t j = i;
  int depth = 0;
  while (j < s.size() && (depth > 0 || !IsSpace(s[j]))) {
    if (s[j] == '[') ++depth;
    if (s[j] == ']' && depth > 0) --depth;
    ++j;
  }
  token = s.substr(i, j - i);
  i = j;
  return true;
}

// The rest of the line as one argument: as written (trimmed), or unquoted when it is one
// quoted string.
bool Rest(const std::string& s, size_t i, std::string& out, std::string& error) {
  std::string rest = Trim(s.substr(std::min(i, s.size())));
  if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
    auto parsed = nlohmann::json::parse(rest, nullptr, false);
    if (!parsed.is_string()) {
      error = "bad quoted text " + rest;
      return false;
    }
    out = parsed.get<std::string>();
    return true;
  }
  out = rest;
  return true;
}

bool IsInteger(const std::string& s, long long min) {
  if (s.empty()) return false;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  return *end == '\0' && v >= min;
}

bool IsNumber(const std::string& s) {
  if (s.empty()) return false;
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  return *end == '\0';
}

}  // namespace

bool ScriptParser::IsKeyName(const std::string& name) {
  for (const char* k : {"back", "escape", "left", "right", "a", "d", "space"})
    if (name == k) return true;
  return false;
}

bool ScriptParser::Parse(const std::string& text, const std::string& source, std::vector<ScriptCommand>& out,
                         std::string& error) {
  out.clear();
  int lineNo = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    start = nl == std::string::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;

    auto fail = [&](const std::string& what) {
      error = source + ":" + std::to_string(lineNo) + ": " + what;
      return false;
    };
    ScriptCommand cmd;
    cmd.line = lineNo;
    size_t i = 0;
    std::string tokenError;
    NextToken(trimmed, i, cmd.name, tokenError);
    const std::string& n = cmd.name;
    // Reads `count` tokens into the arguments.
    auto tokens = [&](int count) {
      for (int k = 0; k < count; ++k) {
        std::string t;
        if (!NextToken(trimmed, i, t, tokenError)) return false;
        cmd.args.push_back(t);
      }
      return true;
    };
    auto noMore = [&] { return Trim(trimmed.substr(i)).empty(); };
    auto usage = [&](const std::string& form) { return fail(tokenError.empty() ? "usage: " + form : tokenError); };

    if (n == "frames") {
      if (!tokens(1) || !noMore() || !IsInteger(cmd.args[0], 0)) return usage("frames N (N >= 0)");
    } else if (n == "touch") {
      if (!tokens(2) || !noMore() || !IsNumber(cmd.args[0]) || !IsNumber(cmd.args[1]))
        return usage("touch X Y (screen pixels)");
    } else if (n == "release" || n == "tap-left" || n == "tap-right") {
      if (!noMore()) return usage(n);
    } else if (n == "key") {
      if (!tokens(1) || !noMore() || !IsKeyName(cmd.args[0]))
        return usage("key back|escape|left|right|a|d|space");
    } else if (n == "press" || n == "screenshot" || n == "dump") {
      std::string rest;
      if (!Rest(trimmed, i, rest, tokenError) || rest.empty())
        return usage(n + (n == "press" ? " NAME" : " FILE"));
      cmd.args.push_back(rest);
    } else if (n == "type") {
      std::string rest;
      if (!tokens(1) || !Rest(trimmed, i, rest, tokenError)) return usage("type NAME TEXT");
      cmd.args.push_back(rest);
    } else if (n == "select") {
      if (!tokens(2) || !noMore() || !IsInteger(cmd.args[1], 0)) return usage("select NAME INDEX (INDEX >= 0)");
    } else if (n == "expect") {
      std::string rest;
      if (!tokens(1)) return usage("expect PATH VALUE");
      std::vector<std::string> segments;
      std::string pathError;
      if (!DumpPath::Parse(cmd.args[0], segments, pathError)) return fail("expect: " + pathError);
      // The value is kept as written: Matches reads a quoted value as a JSON string.
      cmd.args.push_back(Trim(trimmed.substr(i)));
    } else {
      return fail("unknown command '" + n + "'");
    }
    out.push_back(std::move(cmd));
  }
  return true;
}

}  // namespace engine
