/*
 * Puts the static key-value calls on top of one lazily opened PrefsStore held in a function-local
 * state. Reads and writes go through Store(), which opens the file on first use and hooks its
 * closing into the app's teardown. When no store can be opened, reads give the caller's default
 * and writes are dropped. Batch objects share a counter in the same state, so that nested ones
 * form a single transaction. Nothing here locks.
 */
#include "engine/prefs/PlayerPrefs.hpp"

#include <memory>

#include "engine/core/Application.hpp"
#include "engine/core/Lifetime.hpp"
#include "engine/prefs/PrefsStore.hpp"

namespace engine {
namespace {

struct PrefsState {
  std::unique_ptr<PrefsStore> store;
  // TeardownAll drops its hooks after running them, so the hook is registered again on next open.
  bool teardownRegistered = false;
  int batches = 0;         // Batch objects alive
  bool batchOpen = false;  // the store holds the transaction of the outermost one
  bool backgroundCheckpoints = false;
  std::chrono::milliseconds checkpointQuiet = PlayerPrefs::kCheckpointQuiet;
};

PrefsState& State() {
  static PrefsState state;
  return state;
}

// Opens the store on first use; null only if not even memory could be used.
PrefsStore* Store() {
  PrefsState& s = State();
  // A failed open leaves the pointer null, so the next call tries again.
  if (!s.store) {
    s.store = PrefsStore::Open(Application::PersistentDataPath());
    if (s.store && s.backgroundCheckpoints) s.store->SetBackgroundCheckpoints(true, s.checkpointQuiet);
    if (!s.teardownRegistered) {
      s.teardownRegistered = true;
      Lifetime::OnTeardown([] {
        // Cleared so that a store opened after the teardown registers a new hook.
        State().teardownRegistered = false;
        State().backgroundCheckpoints = false;
        PlayerPrefs::Close();
      });
    }
  }
  return s.store.get();
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  PrefsStore* store = Store();
  if (!store) return defaultValue;
  auto value = store->GetInt(key);
  return value ? *value : defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  PrefsStore* store = Store();
  if (!store) return defaultValue;
  auto value = store->GetFloat(key);
  return value ? *value : defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  PrefsStore* store = Store();
  if (!store) return defaultValue;
  auto value = store->GetString(key);
  if (value) return std::move(*value);
  return defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  if (PrefsStore* store = Store()) store->SetInt(key, value);
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
  if (PrefsStore* store = Store()) store->SetFloat(key, value);
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  if (PrefsStore* store = Store()) store->SetString(key, value);
}

bool PlayerPrefs::HasKey(const std::string& key) {
  PrefsStore* store = Store();
  return store && store->Has(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  if (PrefsStore* store = Store()) store->Delete(key);
}

std::vector<PlayerPrefs::Entry> PlayerPrefs::All() {
  PrefsStore* store = Store();
  return store ? store->All() : std::vector<Entry>{};
}

PlayerPrefs::Batch::Batch() {
  PrefsState& s = State();
  // Only the step from 0 to 1 begins a transaction. If that fails, batchOpen stays false and each
  // write commits by itself.
  if (s.batches++ == 0) s.batchOpen = Store() && s.store->Begin();
}

PlayerPrefs::Batch::~Batch() {
  PrefsState& s = State();
  // With two nested batches the count goes 2, 1, 0, and only the last step commits.
  if (--s.batches > 0) return;
  // The store may have been closed meanwhile; closing committed the batch.
  if (s.batchOpen && s.store) s.store->End();
  s.batchOpen = false;
}

void PlayerPrefs::Flush() {
  // Reads the pointer directly, since Store() would open a file just to flush it.
  if (PrefsStore* store = State().store.get()) store->Checkpoint();
}

void PlayerPrefs::SetBackgroundCheckpoints(bool on, std::chrono::milliseconds quiet) {
  PrefsState& s = State();
  s.backgroundCheckpoints = on;
  s.checkpointQuiet = quiet;
  // With no store open, the values wait in the state until Store() applies them.
  if (s.store) s.store->SetBackgroundCheckpoints(on, quiet);
}

void PlayerPrefs::Close() {
  PrefsState& s = State();
  s.store.reset();
  // Keeps a Batch still alive from ending a transaction it never began on a store opened later;
  // batches is left alone because those objects still count themselves down.
  s.batchOpen = false;
}

std::string PlayerPrefs::StoreFilePath() {
  PrefsStore* store = Store();
  return store ? store->FilePath() : std::string();
}

}  // namespace engine
