// The store file: any bytes (a damaged or foreign file, or a store of our own with values of any
// type or range) open to a usable store; every key it lists reads as each type, and a write
// then reads back.
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/prefs/PrefsStore.hpp"
#include "fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = fuzz::Folder() + "/store";
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  if (ec) fuzz::Fail("cannot make " + folder);
  fuzz::WriteFile(folder + "/" + engine::PrefsStore::kFileName, fuzz::Bytes(data, size));

  std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::Open(folder);
  if (!store) fuzz::Fail("no store at all");
  std::size_t listed = 0;
  for (const auto& entry : store->All()) {
    if (++listed > 64) break;
    store->GetInt(entry.key);
    store->GetFloat(entry.key);
    store->GetString(entry.key);
    if (!store->Has(entry.key)) fuzz::Fail("a listed key is missing");
  }
  store->SetInt("fuzz.int", 7);
  store->SetString("fuzz.text", "x");
  if (store->GetInt("fuzz.int") != 7 || store->GetString("fuzz.text") != "x") {
    fuzz::Fail("a value written is not read back");
  }
  return 0;
}
