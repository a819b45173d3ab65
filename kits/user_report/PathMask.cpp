/*
 * Collects several spellings of each folder once, at construction, and then replaces them in text
 * one spelling at a time. Apply only reads the list, so the order the constructor leaves is the
 * order of replacement. A folder whose links cannot be resolved is still masked in its other
 * forms.
 */
#include "kits/user_report/PathMask.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace kits::user_report {
namespace {

// A character that continues a file or folder name.
bool InName(char c) {
  // Bytes from 0x80 up belong to UTF-8 letters, so they continue a name too. The cast keeps a
  // negative char out of isalnum, where it would be undefined.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-' ||
         static_cast<unsigned char>(c) >= 0x80;
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

PathMask::PathMask(const std::string& dataFolder, const std::string& homeFolder) {
  Add(dataFolder, DataName);
  Add(homeFolder, HomeName);
  std::stable_sort(_masks.begin(), _masks.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

void PathMask::Add(const std::string& folder, const char* name) {
  if (folder.empty()) return;
  std::error_code ec;
  std::vector<std::string> forms = {WithoutTrailingSlashes(folder)};
  std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
  if (!ec) forms.push_back(WithoutTrailingSlashes(absolute.lexically_normal().string()));
  std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, ec);
  if (!ec) forms.push_back(WithoutTrailingSlashes(resolved.string()));
  for (const std::string& form : forms) {
    // A relative form would mask ordinary words; the root would mask every path.
    if (form.size() < 2 || form.front() != '/') continue;
    auto same = [&form](const auto& mask) { return mask.first == form; };
    // The first name given to a form wins: if both folders are the same, it stays "<data>", added
    // first.
    if (std::none_of(_masks.begin(), _masks.end(), same)) _masks.emplace_back(form, name);
  }
}

std::string PathMask::Apply(std::string text) const {
  for (const auto& [path, name] : _masks) {
    std::size_t at = 0;
    while ((at = text.find(path, at)) != std::string::npos) {
      const std::size_t end = at + path.size();
      // "/home/al/log.txt" becomes "~/log.txt", while "/mnt/home/al" stays, as a name runs into
      // the match.
      const bool starts = at == 0 || (!InName(text[at - 1]) && text[at - 1] != '/');
      const bool ends = end == text.size() || !InName(text[end]);
      if (starts && ends) {
        text.replace(at, path.size(), name);
        // Going on after the inserted name keeps it from being searched again.
        at += name.size();
      } else {
        at = end;
      }
    }
  }
  return text;
}

}  // namespace kits::user_report
