/*
 * Exercises the PlayerPrefs store through its static interface, using Restart to check what
 * survives a reopen. Set and ExpectStored drive one value table for the round trip, while further
 * tests cover defaults, type mismatches, deletion, key bytes, listing order, teardown and a folder
 * that cannot be used. The last part puts unusable files under the store's path before the first
 * read and checks what becomes of them. Log counts come from a LogCapture, which has to be created
 * before the calls it is meant to observe.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <limits>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Application.hpp"
#include "engine/core/Lifetime.hpp"
#include "engine/core/Log.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "tests/prefs/PrefsFixture.hpp"
#include "tests/support/TempDir.hpp"

namespace prefs_test {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;
using namespace std::string_literals;

using Value = std::variant<int, float, std::string>;
// The alternative held by the variant picks the typed setter and getter: an entry built from 0 is
// an int, one built from 0.1f a float.
struct Stored {
  std::string key;
  Value value;
};

// The variant holds one alternative at a time, so one of the three get_if calls gives a pointer
// and one setter runs.
void Set(const Stored& s) {
  if (auto* i = std::get_if<int>(&s.value)) PlayerPrefs::SetInt(s.key, *i);
  if (auto* f = std::get_if<float>(&s.value)) PlayerPrefs::SetFloat(s.key, *f);
  if (auto* t = std::get_if<std::string>(&s.value)) PlayerPrefs::SetString(s.key, *t);
}

// Reads the entry back with the getter of its own type. The defaults passed here occur nowhere in
// the value table, so a lost key or a changed type fails the comparison instead of matching by
// luck.
void ExpectStored(const Stored& s) {
  SCOPED_TRACE("key " + s.key);
  EXPECT_TRUE(PlayerPrefs::HasKey(s.key));
  if (auto* i = std::get_if<int>(&s.value)) {
    EXPECT_EQ(PlayerPrefs::GetInt(s.key, 12345), *i);
  }
  if (auto* f = std::get_if<float>(&s.value)) {
    float got = PlayerPrefs::GetFloat(s.key, 12345.0f);
    // NaN compares unequal even to itself, so it gets its own check.
    if (std::isnan(*f)) {
      EXPECT_TRUE(std::isnan(got)) << got;
    } else {
      // Comparing bits tells -0.0f (0x80000000) from 0.0f, which == would call equal.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(*f)) << got << " vs " << *f;
    }
  }
  if (auto* t = std::get_if<std::string>(&s.value)) {
    EXPECT_EQ(PlayerPrefs::GetString(s.key, "default"), *t);
  }
}

// The fixed seed makes the bytes repeat from run to run, so a failure can be reproduced.
std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
  return bytes;
}

// Built once and shared by the passes that write, read and count. The s suffix matters for the
// entry with a NUL: it keeps all three characters, where a plain literal would end after the 'a'.
// Keys must stay distinct, because the test compares the size of All() with the size of the table.
const std::vector<Stored>& ValueTable() {
  static const std::vector<Stored> table = {
      {"int.zero", 0},
      {"int.negative", -1},
      {"int.max", INT_MAX},
      {"int.min", INT_MIN},
      {"float.tenth", 0.1f},
      {"float.negative", -2.5f},
      {"float.negative_zero", -0.0f},
      {"float.max", std::numeric_limits<float>::max()},
      {"float.denormal", std::numeric_limits<float>::denorm_min()},
      {"float.infinity", std::numeric_limits<float>::infinity()},
      {"float.minus_infinity", -std::numeric_limits<float>::infinity()},
      {"float.nan", std::numeric_limits<float>::quiet_NaN()},
      {"string.empty", ""s},
      {"string.text", "Best"s},
      {"string.cyrillic", "Новый рекорд!!!"s},
      {"string.embedded_nul", "a\0b"s},
      {"string.large", std::string(200000, 'x') + "end"},
      {"string.sql", "'); DELETE FROM prefs; --"s},
  };
  return table;
}

using PlayerPrefsTest = PrefsFixture;

TEST_F(PlayerPrefsTest, TypedValuesRoundTripAndSurviveARestart) {
  // Everything is written before anything is read, so an entry that overwrote another would show.
  for (const auto& s : ValueTable()) Set(s);
  for (const auto& s : ValueTable()) ExpectStored(s);
  EXPECT_EQ(PlayerPrefs::StoreFilePath(), StorePath());

  Restart();
  for (const auto& s : ValueTable()) ExpectStored(s);
  // The size check catches extra entries, which the checks by key cannot see.
  EXPECT_EQ(PlayerPrefs::All().size(), ValueTable().size());
}

TEST_F(PlayerPrefsTest, MissingKeysGiveTheDefault) {
  EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
  EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
  EXPECT_EQ(PlayerPrefs::GetFloat("missing"), 0.0f);
  EXPECT_EQ(PlayerPrefs::GetFloat("missing", 1.5f), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
  EXPECT_EQ(PlayerPrefs::GetString("missing", "none"), "none");
  // An empty string is a value, not a missing key.
  PlayerPrefs::SetString("empty", "");
  EXPECT_EQ(PlayerPrefs::GetString("empty", "none"), "");
}

// A getter of the wrong type behaves as if the key were missing, although HasKey stays true.
// Nothing is converted: the string "12" does not read as the int 12.
TEST_F(PlayerPrefsTest, ReadingAnotherTypeGivesTheDefault) {
  PlayerPrefs::SetInt("i", 5);
  PlayerPrefs::SetFloat("f", 2.5f);
  PlayerPrefs::SetString("s", "12");
  struct Case {
    const char* key;
    // True marks a getter that does not fit the stored type and so must return its default.
    bool readInt, readFloat, readString;
  };
  for (const Case& c : {Case{"i", false, true, true}, Case{"f", true, false, true}, Case{"s", true, true, false}}) {
    SCOPED_TRACE(c.key);
    EXPECT_TRUE(PlayerPrefs::HasKey(c.key));
    if (c.readInt) {
      EXPECT_EQ(PlayerPrefs::GetInt(c.key, -7), -7);
    }
    if (c.readFloat) {
      EXPECT_EQ(PlayerPrefs::GetFloat(c.key, -7.5f), -7.5f);
    }
    if (c.readString) {
      EXPECT_EQ(PlayerPrefs::GetString(c.key, "dflt"), "dflt");
    }
  }

  // Setting another type replaces the value and its type.
  PlayerPrefs::SetString("i", "now text");
  EXPECT_EQ(PlayerPrefs::GetInt("i", -7), -7);
  EXPECT_EQ(PlayerPrefs::GetString("i"), "now text");
  // Still three entries: the string took the place of the int under "i" and did not add a second
  // one.
  EXPECT_EQ(PlayerPrefs::All().size(), 3u);
}

TEST_F(PlayerPrefsTest, DeleteKeyRemovesTheKeyForGood) {
  LogCapture log;
  PlayerPrefs::SetInt("gone", 3);
  PlayerPrefs::SetInt("kept", 4);
  EXPECT_TRUE(PlayerPrefs::HasKey("gone"));
  PlayerPrefs::DeleteKey("gone");
  // Deleting a key that does not exist must pass quietly; the error count at the end covers it.
  PlayerPrefs::DeleteKey("never there");
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  EXPECT_EQ(PlayerPrefs::GetInt("gone", -1), -1);

  // Checking again after a reopen shows that the deletion reached the store and left the other key
  // alone.
  Restart();
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  EXPECT_EQ(PlayerPrefs::GetInt("kept"), 4);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Keys come from outside: quotes, wildcards, NUL and the empty key are just bytes.
TEST_F(PlayerPrefsTest, KeysAreStoredAsGivenByteForByte) {
  // These keys would run together under looser matching: "a" and "A" if case were ignored, "a" and
  // "a\0b" if a NUL ended the key, "a", " a" and "a " if blanks were trimmed.
  const std::vector<std::string> keys = {"",   "a",   "a\0b"s, "A", "'",  "\"", "a'; DROP TABLE prefs; --",
                                         "%", "_", "a%",    "ключ", " a", "a "};
  // Each key gets its own number, from 100 to 112, so a key that overwrote another gives itself
  // away.
  for (std::size_t i = 0; i < keys.size(); ++i) PlayerPrefs::SetInt(keys[i], static_cast<int>(i) + 100);
  Restart();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(PlayerPrefs::GetInt(keys[i], -1), static_cast<int>(i) + 100) << "key #" << i;
  }
  EXPECT_EQ(PlayerPrefs::All().size(), keys.size());
}

TEST_F(PlayerPrefsTest, AllListsEveryEntrySortedByKeyAsText) {
  PlayerPrefs::SetInt("b", 3);
  PlayerPrefs::SetFloat("a", 0.1f);
  PlayerPrefs::SetString("c", "x y");
  PlayerPrefs::SetInt("B", -2);
  PlayerPrefs::SetFloat("d", 1e30f);

  std::vector<std::string> rows;
  for (const auto& e : PlayerPrefs::All()) rows.push_back(e.key + "|" + e.type + "|" + e.value);
  // ElementsAre checks order and content together. "B" comes before "a" because its byte value is
  // lower (0x42 against 0x61), and floats are expected in short form: 0.1f as 0.1.
  EXPECT_THAT(rows, ::testing::ElementsAre("B|int|-2", "a|float|0.1", "b|int|3", "c|string|x y", "d|float|1e+30"));
}

TEST_F(PlayerPrefsTest, TeardownAllClosesTheStoreEveryTime) {
  testing_support::TempDir otherDir;
  PlayerPrefs::SetInt("where", 1);
  // Twice: the hook has to come back after a teardown has consumed it.
  for (int cycle = 0; cycle < 2; ++cycle) {
    SCOPED_TRACE(cycle);
    // The folder is switched after the teardown, so the next access opens a store in the new
    // folder. Had the old one stayed open, HasKey would still find "where".
    engine::Lifetime::TeardownAll();
    engine::Application::SetPersistentDataPath(otherDir.Path());
    EXPECT_FALSE(PlayerPrefs::HasKey("where")) << "the store of the first folder is still open";
    engine::Lifetime::TeardownAll();
    engine::Application::SetPersistentDataPath(_dir);
    EXPECT_EQ(PlayerPrefs::GetInt("where"), 1);
  }
}

TEST_F(PlayerPrefsTest, UnusableDataFolderKeepsValuesInMemoryForTheRun) {
  // A plain file where the folder should be: even root cannot create the store there.
  const std::string blocked = _dir + "/blocked";
  WriteFile(blocked, "not a folder");
  engine::Application::SetPersistentDataPath(blocked);
  // Created before the first access, so that the message about the failed open is counted.
  LogCapture log;

  PlayerPrefs::SetInt("score", 42);
  PlayerPrefs::SetString("name", "Ann");
  EXPECT_EQ(PlayerPrefs::GetInt("score"), 42);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "Ann");
  EXPECT_EQ(PlayerPrefs::StoreFilePath(), "");
  // Several calls went through by now, yet the problem is logged once and not per call.
  EXPECT_EQ(log.Count(LogLevel::Error, "kept in memory"), 1);
  EXPECT_EQ(ReadFile(blocked), "not a folder");

  Restart();
  // The values lived in memory alone, so they end with the store that held them.
  EXPECT_FALSE(PlayerPrefs::HasKey("score"));
}

// A store file that is not usable as it is, written before the first open.
struct DamagedCase {
  const char* name;
  std::function<void(PrefsFixture&)> make;
  // True when the file must be moved away with a warning. False when it can be used in place, as
  // an empty file can: SQLite takes it for a new database.
  bool setAside;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of raw
// bytes.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedStoreTest : public PrefsFixture, public ::testing::WithParamInterface<DamagedCase> {};

// A real store of several pages, closed so that everything is in the main file.
void MakeFullStore() {
  // 300 values of 200 bytes make 60,000 bytes, more than 14 pages of 4096, which leaves room for
  // the damage done to the file later.
  for (int i = 0; i < 300; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(200, 'v'));
  PrefsFixture::Restart();
}

// A database of someone else under the store's name.
void MakeForeignDatabase(const std::string& path) {
  // The file is well-formed SQLite, so it is the table's columns that set it apart, not broken
  // pages.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, score INT); INSERT INTO prefs VALUES('x', 1)", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

TEST_P(DamagedStoreTest, IsSetAsideAndAFreshStoreIsUsed) {
  GetParam().make(*this);
  const std::string original = ReadFile(StorePath());
  // An empty result counts as no WAL and skips the WAL checks at the end.
  const std::string originalWal = ReadFile(StorePath() + "-wal");
  // Starts after the damage is done, so messages logged while preparing the file are not counted.
  LogCapture log;

  // Two of the cases start from a store that did hold key0; the default shows that the old content
  // is not carried over.
  EXPECT_EQ(PlayerPrefs::GetInt("key0", -1), -1);
  EXPECT_FALSE(PlayerPrefs::HasKey("key0"));
  PlayerPrefs::SetInt("fresh", 9);
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 9);
  EXPECT_EQ(IntegrityCheck(), "ok");
  EXPECT_EQ(log.Count(LogLevel::Error), 0);

  std::vector<std::string> aside = FilesStartingWith("prefs.db.corrupt-");
  if (!GetParam().setAside) {
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_THAT(aside, ::testing::IsEmpty());
    return;
  }
  // One warning in total and one with "damaged" means they are the same warning, and that the
  // reopen added none.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "damaged"), 1);
  ASSERT_FALSE(aside.empty());
  // Kept unchanged, with its WAL beside it when there was one.
  EXPECT_TRUE(ReadFile(_dir + "/" + aside[0]) == original) << "the damaged file was changed";
  if (!originalWal.empty()) {
    EXPECT_THAT(aside, ::testing::Contains(aside[0] + "-wal"));
    EXPECT_TRUE(ReadFile(_dir + "/" + aside[0] + "-wal") == originalWal) << "the WAL was changed";
  }
}

// The final lambda turns the case name into the test name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedStoreTest,
    ::testing::Values(
        DamagedCase{"RandomBytes",
                    [](PrefsFixture& f) {
                      f.WriteFile(f.StorePath(), RandomBytes(8192, 1));
                      f.WriteFile(f.StorePath() + "-wal", RandomBytes(4096, 2));
                    },
                    true},
        DamagedCase{"GarbagePage",
                    [](PrefsFixture& f) {
                      MakeFullStore();
                      std::string bytes = f.ReadFile(f.StorePath());
                      ASSERT_GT(bytes.size(), 6u * 4096);
                      // Overwrites bytes 16384 to 20479, the fifth block of 4096, and leaves the
                      // file header intact. The size check above makes sure that this range lies
                      // inside the file.
                      bytes.replace(4 * 4096, 4096, RandomBytes(4096, 3));
                      f.WriteFile(f.StorePath(), bytes);
                    },
                    true},
        DamagedCase{"Truncated",
                    [](PrefsFixture& f) {
                      MakeFullStore();
                      std::string bytes = f.ReadFile(f.StorePath());
                      // The first half keeps the header, so the file still looks like a database
                      // but lacks pages it refers to.
                      f.WriteFile(f.StorePath(), bytes.substr(0, bytes.size() / 2));
                    },
                    true},
        DamagedCase{"ForeignSchema", [](PrefsFixture& f) { MakeForeignDatabase(f.StorePath()); },
                    true},
        DamagedCase{"EmptyFile", [](PrefsFixture& f) { f.WriteFile(f.StorePath(), ""); }, false}),
    [](const ::testing::TestParamInfo<DamagedCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace prefs_test
