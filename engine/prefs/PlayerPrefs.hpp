#pragma once
#include <chrono>
#include <string>
#include <vector>

namespace engine {

// The persistent key-value store: typed int, float and string values by key, kept in an SQLite
// file ("prefs.db") in Application::PersistentDataPath(). Every Set is committed before it
// returns. A key stored as another type is converted where its value allows (the text "12" reads
// as the int 12) and reported once per key; the default comes only when the value cannot be read
// as the type asked for. A damaged store file is renamed aside and a fresh store gets the values
// still readable from it; a store that cannot be written shows its values for the run; each with
// one warning in the log. Main thread only.
class PlayerPrefs {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);

  // Every key with its value as text (ints and floats in decimal), sorted by key; for state dumps.
  struct Entry {
    std::string key;
    std::string type;  // "int", "float" or "string"
    std::string value;
  };
  static std::vector<Entry> All();

  // While one lives, writes are committed together when the outermost one ends: one
  // transaction and one flush to disk for several values (a failed commit keeps none of them).
  // Reads see the writes at once.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };

  // Before the app goes to the background, where the system may end it without warning: every
  // committed write is made to stay in the store file itself (see PrefsStore::Checkpoint). Does
  // nothing when the store is not open.
  static void Flush();

  // On: once the writes have stopped for `quiet`, a thread of its own copies the log into the
  // store file as Flush does, so that a power loss costs at most the last moments and closing
  // the store (at exit) mostly has nothing left to sync. The wait keeps the syncs away from a
  // run of writes (a game over's), which they would hold up. Kept for the store opened later,
  // until the app is torn down.
  static constexpr std::chrono::milliseconds kCheckpointQuiet{1000};
  static void SetBackgroundCheckpoints(bool on, std::chrono::milliseconds quiet = kCheckpointQuiet);

  // Closes the store; the next call opens it again (from the current data path).
  static void Close();

  // The store file in use (opening the store if needed); empty when values are kept in memory
  // because the data folder cannot be used.
  static std::string StoreFilePath();
};

}  // namespace engine
