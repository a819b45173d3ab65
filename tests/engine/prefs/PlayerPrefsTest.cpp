/*
 * Tests PlayerPrefs against real SQLite files: values are written through its static functions,
 * the store is restarted or its folder switched, and the values are read back. Some tests go
 * around the class and write rows or whole files with SQLite or plain file access, to see how the
 * next open copes with them. PlayerPrefs is shared by the whole process, so the fixture's folder
 * and Restart decide which store a call reaches. Log messages are part of the checked behaviour: a
 * LogCapture counts the warnings and errors made while it is in place.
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
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Application.hpp"
#include "engine/core/Lifetime.hpp"
#include "engine/core/Log.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "tests/engine/prefs/PrefsFixture.hpp"
#include "tests/support/TempDir.hpp"

namespace prefs_test {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;
using namespace std::string_literals;

using Value = std::variant<int, float, std::string>;
// The alternative held by the variant decides which setter and getter are used, so a float entry
// needs its f suffix and a string must not be confused with a number.
struct Stored {
  std::string key;
  Value value;
};

// A variant holds one alternative at a time, so exactly one of these three setters runs.
void Set(const Stored& s) {
  if (auto* i = std::get_if<int>(&s.value)) PlayerPrefs::SetInt(s.key, *i);
  if (auto* f = std::get_if<float>(&s.value)) PlayerPrefs::SetFloat(s.key, *f);
  if (auto* t = std::get_if<std::string>(&s.value)) PlayerPrefs::SetString(s.key, *t);
}

void ExpectStored(const Stored& s) {
  SCOPED_TRACE("key " + s.key);
  EXPECT_TRUE(PlayerPrefs::HasKey(s.key));
  if (auto* i = std::get_if<int>(&s.value)) {
    // The default is a number that the value table does not contain, so a lost key cannot pass for
    // a stored value.
    EXPECT_EQ(PlayerPrefs::GetInt(s.key, 12345), *i);
  }
  if (auto* f = std::get_if<float>(&s.value)) {
    float got = PlayerPrefs::GetFloat(s.key, 12345.0f);
    if (std::isnan(*f)) {
      // NaN is unequal even to itself, so it gets its own check, and its exact bits are not
      // compared.
      EXPECT_TRUE(std::isnan(got)) << got;
    } else {
      // Comparing bits tells -0.0f from 0.0f, which == would treat as equal, and shows that no
      // precision was lost on the way through the file.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(*f)) << got << " vs " << *f;
    }
  }
  if (auto* t = std::get_if<std::string>(&s.value)) {
    EXPECT_EQ(PlayerPrefs::GetString(s.key, "default"), *t);
  }
}

// The standard fixes the output of mt19937 for a given seed, so a damaged file has the same bytes
// on every run and a failure can be repeated.
std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
  return bytes;
}

// Keys must stay distinct, because tests compare the number of stored entries with the size of
// this table. The s suffix matters for the entry with a NUL inside: it keeps all three bytes,
// where a plain literal would be cut to "a".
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
  for (const auto& s : ValueTable()) Set(s);
  for (const auto& s : ValueTable()) ExpectStored(s);
  EXPECT_EQ(PlayerPrefs::StoreFilePath(), StorePath());

  Restart();
  for (const auto& s : ValueTable()) ExpectStored(s);
  // An equal count shows that the restart neither dropped entries nor added any of its own.
  EXPECT_EQ(PlayerPrefs::All().size(), ValueTable().size());
}

// A write is in the WAL at once (a killed process keeps it) and in the database file itself
// once flushed: after Flush the file alone, without its WAL, holds every value.
TEST_F(PlayerPrefsTest, FlushPutsEveryValueInTheFileItself) {
  testing_support::TempDir copy;
  // Only the main file is copied, without its WAL, so the count covers just what a checkpoint has
  // already moved into it.
  auto valuesInFileAlone = [&] {
    std::filesystem::copy_file(StorePath(), copy.Path() + "/prefs.db",
                               std::filesystem::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2((copy.Path() + "/prefs.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // Stays -1 if the query cannot run, which keeps a missing table apart from an empty one that
    // counts 0.
    int rows = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      rows = sqlite3_column_int(statement, 0);
    // The statement has to be finalized first: sqlite3_close refuses to close a connection that
    // still has one open.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
  };
  PlayerPrefs::SetInt("first", 1);
  PlayerPrefs::Flush();
  for (const auto& s : ValueTable()) Set(s);
  // The table has 18 values and "first" makes 19. Before the second Flush the file alone must hold
  // fewer, otherwise the check after it would prove nothing.
  EXPECT_LT(valuesInFileAlone(), static_cast<int>(ValueTable().size()) + 1);
  PlayerPrefs::Flush();
  EXPECT_EQ(valuesInFileAlone(), static_cast<int>(ValueTable().size()) + 1);
  for (const auto& s : ValueTable()) ExpectStored(s);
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

// Rows as another version of the game, a hand edit or a bad disk could leave them: the type tag
// (0 int, 1 float, 2 string) and the value as SQL, written straight into the store file.
struct RawRow {
  const char* key;
  // Both this and valueSql are pasted into the statement as SQL, so a text brings its own quotes
  // ('999') while NULL and 1e300 stand bare.
  const char* type;
  const char* valueSql;
};

// The prefs table must already exist. A failed ASSERT leaves only this function, not the test that
// called it.
void WriteRawRows(const std::string& path, const std::vector<RawRow>& rows) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  for (const RawRow& row : rows) {
    std::string sql = "INSERT OR REPLACE INTO prefs(key, type, value) VALUES('" + std::string(row.key) + "', " +
                      row.type + ", " + row.valueSql + ")";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  sqlite3_close(db);
}

// The rows show the conversion rules. Text is read as a number even with spaces around it,
// fractions round to the nearest int with halves away from zero (12.5 gives 13, -2.5 gives -3),
// and numbers out of range stop at the limit (5000000000 gives 2147483647). What cannot be read
// gives the caller's default.
TEST_F(PlayerPrefsTest, ValuesOfAnotherTypeOrRangeAreReadWhereTheyCanBeWithOneWarningPerKey) {
  PlayerPrefs::SetInt("made", 1);  // creates the store file
  // The store is closed before the rows go in through a separate connection, and PlayerPrefs meets
  // them when it next opens the file.
  Restart();
  WriteRawRows(StorePath(), {
                                {"int_as_text", "2", "'999'"},
                                {"int_as_padded_text", "2", "' 42 '"},
                                {"int_as_float_text", "2", "'12.5'"},
                                {"bad_text", "2", "'abc'"},
                                {"empty_text", "2", "''"},
                                {"float_for_int", "1", "12.7"},
                                {"negative_float", "1", "-2.5"},
                                {"big_int", "0", "5000000000"},
                                {"small_int", "0", "-5000000000"},
                                {"huge_float", "1", "1e300"},
                                {"tag_int_holding_text", "0", "'abc'"},
                                {"tag_int_holding_float", "0", "7.25"},
                                {"unknown_tag", "9", "77"},
                                {"null_int", "0", "NULL"},
                                {"int_read_as_text", "0", "-3"},
                                {"float_read_as_text", "1", "0.5"},
                                {"float_text", "2", "'0.25'"},
                                {"float_bad_text", "2", "'1,5'"},
                            });
  // Placed after the rows are written, so that only messages from reading them are counted.
  LogCapture log;
  // Only the expected field that matches "as" is compared; the others are fillers.
  struct Case {
    const char* key;
    enum { Int, Float, String } as;
    int intValue;
    float floatValue;
    const char* text;
    const char* warning;  // what the one warning says
  };
  // The order matters for int_as_text and bad_text, which come twice. Their second entry reads
  // them as a float after the int read has used up the one warning, so its warning text is empty.
  const Case cases[] = {
      {"int_as_text", Case::Int, 999, 0, nullptr, "read as 999"},
      {"int_as_padded_text", Case::Int, 42, 0, nullptr, "read as 42"},
      {"int_as_float_text", Case::Int, 13, 0, nullptr, "read as 13"},
      {"bad_text", Case::Int, -7, 0, nullptr, "the text \"abc\" where an int is expected and cannot be read"},
      {"empty_text", Case::Int, -7, 0, nullptr, "the default is used"},
      {"float_for_int", Case::Int, 13, 0, nullptr, "the float 12.7 where an int is expected (rounded); read as 13"},
      {"negative_float", Case::Int, -3, 0, nullptr, "read as -3"},
      {"big_int", Case::Int, INT_MAX, 0, nullptr, "the int 5000000000 (beyond the int range); read as 2147483647"},
      {"small_int", Case::Int, INT_MIN, 0, nullptr, "read as -2147483648"},
      {"huge_float", Case::Float, 0, std::numeric_limits<float>::max(), nullptr, "beyond the float range"},
      {"tag_int_holding_text", Case::Int, -7, 0, nullptr, "cannot be read as an int"},
      {"tag_int_holding_float", Case::Int, 7, 0, nullptr, "the float 7.25 where an int is expected"},
      {"unknown_tag", Case::Int, 77, 0, nullptr, "the int 77 under an unknown type tag 9; read as 77"},
      {"null_int", Case::Int, -7, 0, nullptr, "empty (NULL) where an int is expected"},
      {"int_read_as_text", Case::String, 0, 0, "-3", "read as \"-3\""},
      {"float_read_as_text", Case::String, 0, 0, "0.5", "the float 0.5 where a string is expected"},
      {"int_as_text", Case::Float, 0, 999.0f, nullptr, ""},
      {"bad_text", Case::Float, 0, -7.5f, nullptr, ""},
      {"float_text", Case::Float, 0, 0.25f, nullptr, "the text \"0.25\" where a float is expected; read as 0.25"},
      {"float_bad_text", Case::Float, 0, -7.5f, nullptr, "cannot be read as a float"},
  };
  // One warning per key, however often or as whatever type it is read; the key is named in it.
  std::set<std::string> warned;
  // By the second round every key has been reported, so every read must be silent and still give
  // the same value.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.key + std::string(round == 0 ? " first round" : " second round"));
      // Cleared before each read, so the counts below belong to that read alone.
      log.Clear();
      switch (c.as) {
        case Case::Int:
          // The defaults -7, -7.5 and "dflt" match no stored row, so getting one back means that
          // the value was refused.
          EXPECT_EQ(PlayerPrefs::GetInt(c.key, -7), c.intValue);
          break;
        case Case::Float:
          EXPECT_EQ(PlayerPrefs::GetFloat(c.key, -7.5f), c.floatValue);
          break;
        case Case::String:
          EXPECT_EQ(PlayerPrefs::GetString(c.key, "dflt"), c.text);
          break;
      }
      // The insert succeeds only when the key is new, which marks the one read that may warn.
      if (warned.insert(c.key).second) {
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        // With one warning in total, this and the next check both look at that same message: it
        // must give the reason and name the key in quotes.
        EXPECT_EQ(log.Count(LogLevel::Warning, c.warning), 1) << "no warning saying: " << c.warning;
        EXPECT_EQ(log.Count(LogLevel::Warning, "'" + std::string(c.key) + "'"), 1);
      } else {
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
      }
      EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }
  }

  // Values written by the game are read silently, also across types that were never mixed up.
  log.Clear();
  // This key held unreadable types before and has already warned. Writing it through the class
  // replaces the type tag along with the value, so the int read is now an exact match.
  PlayerPrefs::SetInt("int_as_text", 5);
  PlayerPrefs::SetFloat("f", 2.5f);
  PlayerPrefs::SetString("s", "text");
  EXPECT_EQ(PlayerPrefs::GetInt("int_as_text"), 5);
  EXPECT_EQ(PlayerPrefs::GetFloat("f"), 2.5f);
  EXPECT_EQ(PlayerPrefs::GetString("s"), "text");
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  // A key rewritten by the game with a bad value again is reported again.
  PlayerPrefs::SetString("int_as_text", "x");
  // The write made the key eligible for a warning again. Without that, this read would return -1
  // with nothing in the log.
  EXPECT_EQ(PlayerPrefs::GetInt("int_as_text", -1), -1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "'int_as_text'"), 1);
}

// Texts from the file never forge or flood log lines.
TEST_F(PlayerPrefsTest, WarningsShowBadKeysAndTextsEscapedAndCut) {
  // The newline followed by "[error]" would look like a separate log line if the text were logged
  // raw.
  PlayerPrefs::SetString("line\nbreak", "1\n[error] forged " + std::string(500, 'x'));
  LogCapture log;
  EXPECT_EQ(PlayerPrefs::GetInt("line\nbreak", -1), -1);
  auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].message.find('\n'), std::string::npos) << entries[0].message;
  // The stored text is over 500 bytes long, so a message below 300 must have cut it.
  EXPECT_LT(entries[0].message.size(), 300u) << entries[0].message;
  // The newline in the key shows up as the four characters \x0a.
  EXPECT_NE(entries[0].message.find("line\\x0abreak"), std::string::npos) << entries[0].message;
}

TEST_F(PlayerPrefsTest, DeleteKeyRemovesTheKeyForGood) {
  LogCapture log;
  PlayerPrefs::SetInt("gone", 3);
  PlayerPrefs::SetInt("kept", 4);
  EXPECT_TRUE(PlayerPrefs::HasKey("gone"));
  PlayerPrefs::DeleteKey("gone");
  // Deleting a key that does not exist does nothing and logs no error, as the count at the end
  // confirms.
  PlayerPrefs::DeleteKey("never there");
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  EXPECT_EQ(PlayerPrefs::GetInt("gone", -1), -1);

  Restart();
  // Checked again after reopening, since the deletion must be in the file and not just in memory.
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  EXPECT_EQ(PlayerPrefs::GetInt("kept"), 4);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Keys come from outside: quotes, wildcards, NUL and the empty key are just bytes.
TEST_F(PlayerPrefsTest, KeysAreStoredAsGivenByteForByte) {
  const std::vector<std::string> keys = {"",   "a",   "a\0b"s, "A", "'",  "\"", "a'; DROP TABLE prefs; --",
                                         "%", "_", "a%",    "ключ", " a", "a "};
  // Each key gets its own number, so two keys treated as one would show: if "a" and "A" were the
  // same, "a" would read 103 instead of 101.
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
  // Keys sort by byte value, so "B" (0x42) comes before "a" (0x61). Floats are listed in their
  // short form, 0.1 and not the longer digits of the nearest float.
  EXPECT_THAT(rows, ::testing::ElementsAre("B|int|-2", "a|float|0.1", "b|int|3", "c|string|x y", "d|float|1e+30"));
}

TEST_F(PlayerPrefsTest, TeardownAllClosesTheStoreEveryTime) {
  testing_support::TempDir otherDir;
  PlayerPrefs::SetInt("where", 1);
  // Twice: the hook has to come back after a teardown has consumed it.
  for (int cycle = 0; cycle < 2; ++cycle) {
    SCOPED_TRACE(cycle);
    engine::Lifetime::TeardownAll();
    engine::Application::SetPersistentDataPath(otherDir.Path());
    // This read opens a store in the second folder, which gives the next teardown something to
    // close again.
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
  LogCapture log;

  PlayerPrefs::SetInt("score", 42);
  PlayerPrefs::SetString("name", "Ann");
  EXPECT_EQ(PlayerPrefs::GetInt("score"), 42);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "Ann");
  // An empty path is how a caller can tell that no file backs the values.
  EXPECT_EQ(PlayerPrefs::StoreFilePath(), "");
  // Four calls have gone through by now, but the failure is reported once.
  EXPECT_EQ(log.Count(LogLevel::Error, "kept in memory"), 1);
  // The file in the way must be left as it was found.
  EXPECT_EQ(ReadFile(blocked), "not a folder");

  Restart();
  EXPECT_FALSE(PlayerPrefs::HasKey("score"));
}

// A store file that is not usable as it is, written before the first open.
struct DamagedCase {
  const char* name;
  std::function<void(PrefsFixture&)> make;
  // False means that the file is opened as it stands, with no warning and no copy put aside.
  bool setAside;
  std::size_t readable = 0;  // at least this many values are copied over
  const char* reason = "";   // what the warning says is wrong
};

// GoogleTest finds this overload by argument type and prints the name instead of the raw bytes of
// the struct.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedStoreTest : public PrefsFixture, public ::testing::WithParamInterface<DamagedCase> {};

// A real store of several pages, closed so that everything is in the main file.
void MakeFullStore() {
  // 300 values of 200 bytes are 60000 bytes, which takes at least 15 pages of 4096. The shared key
  // prefix and the identical values let the damage test recognise intact entries.
  for (int i = 0; i < 300; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(200, 'v'));
  PrefsFixture::Restart();
}

// A database of someone else under the store's name.
void MakeForeignDatabase(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// Our table as the game makes it.
constexpr const char* kOurTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;";

TEST_P(DamagedStoreTest, IsSetAsideAndTheReadableValuesGoToAFreshStore) {
  // The order is fixed: spoil the file, remember its bytes, start capturing the log, and only then
  // touch PlayerPrefs, because the call to All opens the store and sets off the recovery.
  GetParam().make(*this);
  const std::string original = ReadFile(StorePath());
  const std::string originalWal = ReadFile(StorePath() + "-wal");
  LogCapture log;

  // Every value that came over is one the game wrote, intact.
  const std::vector<engine::PlayerPrefs::Entry> copied = PlayerPrefs::All();
  // A lower bound, because how many rows a damaged page costs depends on the layout. Cases with 0
  // are held to exactly none.
  EXPECT_GE(copied.size(), GetParam().readable);
  if (GetParam().readable == 0) {
    EXPECT_THAT(copied, ::testing::IsEmpty());
  }
  for (const auto& entry : copied) {
    EXPECT_EQ(entry.key.rfind("key", 0), 0u) << entry.key;
    EXPECT_EQ(entry.type, "string") << entry.key;
    EXPECT_EQ(entry.value, std::string(200, 'v')) << entry.key;
  }
  PlayerPrefs::SetInt("fresh", 9);
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 9);
  // The copied values must outlive the restart too; the one extra entry is "fresh".
  EXPECT_EQ(PlayerPrefs::All().size(), copied.size() + 1);
  EXPECT_EQ(IntegrityCheck(), "ok");
  EXPECT_EQ(log.Count(LogLevel::Error), 0);

  std::vector<std::string> aside = FilesStartingWith("prefs.db.corrupt-");
  if (!GetParam().setAside) {
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_THAT(aside, ::testing::IsEmpty());
    return;
  }
  // One line, whatever SQLite's own report holds, with how many values were saved.
  ASSERT_EQ(log.Count(LogLevel::Warning), 1);
  // The total is already known to be 1, so the only warning is the one about the damage.
  EXPECT_EQ(log.Count(LogLevel::Warning, "damaged"), 1);
  std::string warning;
  for (const auto& entry : log.Entries()) {
    if (entry.level == LogLevel::Warning) warning = entry.message;
  }
  EXPECT_EQ(warning.find('\n'), std::string::npos) << warning;
  EXPECT_THAT(warning, ::testing::HasSubstr(GetParam().reason));
  if (!copied.empty()) {
    EXPECT_THAT(warning, ::testing::HasSubstr("copied the " + std::to_string(copied.size()) + " values"));
  }
  ASSERT_FALSE(aside.empty());
  // Kept unchanged, with its WAL beside it when there was one.
  EXPECT_TRUE(ReadFile(_dir + "/" + aside[0]) == original) << "the damaged file was changed";
  if (!originalWal.empty()) {
    // The WAL must keep the name of its database plus "-wal", since SQLite finds it by that name.
    EXPECT_THAT(aside, ::testing::Contains(aside[0] + "-wal"));
    EXPECT_TRUE(ReadFile(_dir + "/" + aside[0] + "-wal") == originalWal) << "the WAL was changed";
  }
}

// Pages of a full store swapped in pairs: every page still parses, so SQLite's integrity check
// lists problems rather than failing, and every row is still there to copy.
void SwapPages(PrefsFixture& f, int pairs) {
  MakeFullStore();
  std::string bytes = f.ReadFile(f.StorePath());
  constexpr std::size_t kPage = 4096;
  // Pages 0 and 1 stay in place and each pair takes two more: 4 pairs need more than 10 pages, or
  // 40960 bytes.
  ASSERT_GT(bytes.size(), (2u * static_cast<std::size_t>(pairs) + 2) * kPage);
  for (int i = 0; i < pairs; ++i) {
    // Pair 0 swaps pages 2 and 3, counted from 0, pair 1 swaps 4 and 5, and so on, so no page
    // moves twice.
    std::size_t a = (2 + 2 * static_cast<std::size_t>(i)) * kPage;
    // Saved first, because the next line overwrites it.
    std::string first = bytes.substr(a, kPage);
    bytes.replace(a, kPage, bytes.substr(a + kPage, kPage));
    bytes.replace(a + kPage, kPage, first);
  }
  f.WriteFile(f.StorePath(), bytes);
}

// The last argument names each test after its case. GoogleTest accepts only letters, digits and
// underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedStoreTest,
    ::testing::Values(
        DamagedCase{"RandomBytes",
                    [](PrefsFixture& f) {
                      f.WriteFile(f.StorePath(), RandomBytes(8192, 1));
                      f.WriteFile(f.StorePath() + "-wal", RandomBytes(4096, 2));
                    },
                    true, 0, "not a database"},
        DamagedCase{"GarbagePage",
                    [](PrefsFixture& f) {
                      MakeFullStore();
                      std::string bytes = f.ReadFile(f.StorePath());
                      ASSERT_GT(bytes.size(), 6u * 4096);
                      // Overwrites bytes 16384 to 20479, exactly one page, so the pages around it
                      // stay intact and most rows can still be copied.
                      bytes.replace(4 * 4096, 4096, RandomBytes(4096, 3));
                      f.WriteFile(f.StorePath(), bytes);
                    },
                    true, 250, "malformed"},
        DamagedCase{"SwappedPages", [](PrefsFixture& f) { SwapPages(f, 4); }, true, 300,
                    "the integrity check found"},
        DamagedCase{"Truncated",
                    [](PrefsFixture& f) {
                      MakeFullStore();
                      std::string bytes = f.ReadFile(f.StorePath());
                      // The header survives in the first half, but pages that the database refers
                      // to are gone.
                      f.WriteFile(f.StorePath(), bytes.substr(0, bytes.size() / 2));
                    },
                    true, 0, "malformed"},
        DamagedCase{"ForeignSchema",
                    [](PrefsFixture& f) {
                      MakeForeignDatabase(f.StorePath(),
                                          "CREATE TABLE prefs(name TEXT, score INT); INSERT INTO prefs VALUES('x', 1)");
                    },
                    true, 0, "another shape"},
        // Our three columns and one more that every write leaves empty: the file opens, and
        // then no write would be taken.
        DamagedCase{"ExtraRequiredColumn",
                    [](PrefsFixture& f) {
                      // A write that does not name R would leave it NULL and break its NOT NULL
                      // rule.
                      MakeForeignDatabase(f.StorePath(),
                                          "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                                          "R NOT NULL, value) WITHOUT ROWID");
                    },
                    true, 0, "another shape"},
        DamagedCase{"TriggerUndoesWrites",
                    [](PrefsFixture& f) {
                      // The table itself has the right shape; only the trigger differs, and it
                      // deletes each newly inserted row. The temporary string lives until the call
                      // returns, so its c_str stays valid.
                      MakeForeignDatabase(f.StorePath(),
                                          (std::string(kOurTable) +
                                           "CREATE TRIGGER undo AFTER INSERT ON prefs BEGIN "
                                           "DELETE FROM prefs WHERE key = new.key; END")
                                              .c_str());
                    },
                    true, 0, "another shape"},
        DamagedCase{"EmptyFile", [](PrefsFixture& f) { f.WriteFile(f.StorePath(), ""); }, false}),
    [](const ::testing::TestParamInfo<DamagedCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace prefs_test
