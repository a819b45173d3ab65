#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Application.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "tests/support/TempDir.hpp"

namespace prefs_test {

// Each test gets its own data folder; Restart() stands for quitting and starting the app again.
class PrefsFixture : public ::testing::Test {
 public:
  void SetUp() override {
    engine::PlayerPrefs::Close();
    engine::Application::SetPersistentDataPath(_dir);
  }

  void TearDown() override {
    engine::PlayerPrefs::Close();
    engine::Application::ResetForTests();
  }

  static void Restart() { engine::PlayerPrefs::Close(); }

  std::string StorePath() const { return _dir + "/prefs.db"; }

  // Names in the data folder that start with the prefix, sorted.
  std::vector<std::string> FilesStartingWith(const std::string& prefix) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(_dir)) {
      std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // Result of PRAGMA integrity_check on the store file, read by a connection of its own.
  std::string IntegrityCheck() const {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(StorePath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      sqlite3_stmt* statement = nullptr;
      if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK) {
        result.clear();
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
          if (!result.empty()) result += "; ";
          result += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        if (rc != SQLITE_DONE) result += std::string(" error: ") + sqlite3_errmsg(db);
      }
      sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
  }

  // Runs body in a child process on the same data folder; the child exits with body's result.
  static pid_t Fork(const std::function<int()>& body) {
    engine::PlayerPrefs::Close();  // an SQLite connection must not be carried across fork
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    return pid;
  }

  // The child's exit code, or 128 + the signal that ended it.
  static int Wait(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
  }

  testing_support::TempDir _tempDir;
  const std::string _dir = _tempDir.Path();
};

}  // namespace prefs_test
