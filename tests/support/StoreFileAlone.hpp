#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "engine/prefs/PrefsStore.hpp"
#include "tests/support/TempDir.hpp"

namespace testing_support {

// What a power loss leaves when only the store file itself reached the disk: the int under `key`
// in a copy of that file without its WAL. Empty while the copy lacks it (or caught the file in
// the middle of a write).
inline std::optional<long long> IntInStoreFileAlone(const std::string& storePath, const std::string& key) {
  TempDir alone;
  std::error_code ec;
  std::filesystem::copy_file(storePath, alone.File("prefs.db"), ec);
  if (ec) return std::nullopt;
  std::string error;
  auto rows = engine::PrefsStore::ReadRows(alone.File("prefs.db"), error);
  if (!rows) return std::nullopt;
  for (const engine::PrefsStore::Row& row : *rows)
    if (row.key == key && row.value.what == engine::PrefsValue::What::Int) return row.value.i;
  return std::nullopt;
}

}  // namespace testing_support
