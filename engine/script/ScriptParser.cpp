/*
 * Turns script text into a list of checked commands. ParseFile reads a file and hands its content
 * to Parse, which cuts it at newlines and gives each line to ParseLine. ParseLine takes the first
 * token as the command's name, looks up its spec in ScriptCommands, gathers the arguments that
 * spec asks for and lets the spec's check refuse or rewrite them. The first bad line ends the
 * parse, so a command must be in the table before a script that uses it is parsed.
 */
#include "engine/script/ScriptParser.hpp"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/AssetFile.hpp"
#include "engine/script/ScriptCommands.hpp"

namespace engine {
namespace {

// No '\n' here, since Parse has already cut the lines; '\r' counts, so a script with CRLF line
// ends reads the same.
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
  // False with `error` left as it was means the line has ended; the failures below set it.
  // ParseLine tells the two apart by that.
  if (i >= s.size()) return false;
  if (s[i] == '"') {
    // An escape is skipped as a pair, so \" does not end the text. The step of two may pass the
    // end, hence >= in the test after the loop.
    size_t j = i + 1;
    while (j < s.size() && s[j] != '"') j += s[j] == '\\' ? 2 : 1;
    if (j >= s.size()) {
      error = "unterminated quoted text";
      return false;
    }
    // With exceptions off, bad JSON gives a discarded value, which is no string either.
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
  // Spaces inside brackets belong to the token: "objects.[Main Camera].position.x" stays whole
  // because its space is met at depth 1. A bracket left open takes the rest of the line.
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
  // Only the two ends are looked at: "a" b stays as written, quotes included, while "a" "b" is
  // read as one JSON string and refused.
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

}  // namespace

bool ScriptParser::ParseLine(const std::string& line, int lineNo, const std::string& source,
                             std::optional<ScriptCommand>& out, std::string& error) {
  out.reset();
  std::string trimmed = Trim(line);
  if (trimmed.empty() || trimmed[0] == '#') return true;
  auto fail = [&](const std::string& what) {
    error = source + ":" + std::to_string(lineNo) + ": " + what;
    return false;
  };
  ScriptCommand cmd;
  cmd.line = lineNo;
  size_t i = 0;
  std::string tokenError;
  NextToken(trimmed, i, cmd.name, tokenError);
  const ScriptCommandSpec* spec = ScriptCommands::Find(cmd.name);
  if (!spec) return fail("unknown command '" + cmd.name + "'");
  // A token error says more than the usage, so it wins when there is one.
  auto usage = [&] { return fail(tokenError.empty() ? "usage: " + spec->usage : tokenError); };

  for (int k = 0; k < spec->words; ++k) {
    std::string t;
    if (!NextToken(trimmed, i, t, tokenError)) return usage();
    cmd.args.push_back(t);
  }
  std::string rest = Trim(trimmed.substr(std::min(i, trimmed.size())));
  switch (spec->rest) {
    case ScriptCommandSpec::Rest::None:
      // Words left over are an error, not ignored.
      if (!rest.empty()) return usage();
      break;
    case ScriptCommandSpec::Rest::Text:
    case ScriptCommandSpec::Rest::RequiredText: {
      std::string text;
      if (!Rest(trimmed, i, text, tokenError)) return usage();
      if (text.empty() && spec->rest == ScriptCommandSpec::Rest::RequiredText) return usage();
      cmd.args.push_back(text);
      break;
    }
    case ScriptCommandSpec::Rest::Raw:
      // Kept as written: a quoted value is read as a JSON string where it is compared.
      cmd.args.push_back(rest);
      break;
  }
  std::string why;
  // The check may change the arguments in place, so it has to run before the command is moved out.
  if (spec->check && !spec->check(cmd.args, why)) return why.empty() ? usage() : fail(cmd.name + ": " + why);
  out = std::move(cmd);
  return true;
}

bool ScriptParser::ParseFile(const std::string& path, std::vector<ScriptCommand>& out, std::string& error) {
  out.clear();
  std::error_code ec;
  // A folder opens as a stream on Linux and reads as nothing: refused before it is read. A path
  // the file system does not know may still be an asset (on Android, inside the APK).
  const bool onFileSystem = std::filesystem::exists(path, ec);
  // The error_code overloads report failure without throwing.
  if (onFileSystem && !std::filesystem::is_regular_file(path, ec)) {
    error = "the script " + path + " is not a regular file";
    return false;
  }
  auto read = AssetFile::Read(path, MaxScriptBytes);
  switch (read.status) {
    case AssetFile::Status::Ok:
      return Parse(read.content, path, out, error);
    case AssetFile::Status::Absent:
      error = "cannot read the script " + path + ": no such file";
      return false;
    case AssetFile::Status::TooLarge:
      error = "the script " + path + " is " + read.error;
      return false;
    case AssetFile::Status::Error:
      break;
  }
  error = "cannot read the script " + path;
  return false;
}

bool ScriptParser::Parse(const std::string& text, const std::string& source, std::vector<ScriptCommand>& out,
                         std::string& error) {
  out.clear();
  int lineNo = 0;
  size_t start = 0;
  // The <= gives empty text, and text ending in a newline, one last blank line, which adds no
  // command. For "a\nb" (size 3) start goes 0, 2, 4 and the loop ends.
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    start = nl == std::string::npos ? text.size() + 1 : nl + 1;
    std::optional<ScriptCommand> cmd;
    // On failure `out` still holds the commands before the bad line; callers must go by the return
    // value.
    if (!ParseLine(line, ++lineNo, source, cmd, error)) return false;
    if (cmd) out.push_back(std::move(*cmd));
  }
  return true;
}

}  // namespace engine
