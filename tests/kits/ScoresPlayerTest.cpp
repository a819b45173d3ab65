#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>

#include "kits/scores/ScoresPlayer.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using kits::scores::ScoresPlayer;

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ScoresPlayerTest, FirstUseMakesAPrivatePlayerThatLaterRunsReadBack) {
  testing_support::TempDir dir;
  const std::string file = dir.File("scores_player");
  ScoresPlayer first;
  std::string error;
  ASSERT_TRUE(ScoresPlayer::LoadOrCreate(file, first, error)) << error;
  EXPECT_EQ(first.Id().size(), 32u);
  EXPECT_EQ(first.Secret().size(), 64u);
  EXPECT_NE(first.Secret().substr(0, 32), first.Id());
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  ScoresPlayer again;
  ASSERT_TRUE(ScoresPlayer::LoadOrCreate(file, again, error)) << error;
  EXPECT_EQ(again.Id(), first.Id());
  EXPECT_EQ(again.Secret(), first.Secret());
}

TEST(ScoresPlayerTest, TwoFreshPlayersDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 8; ++i) {
    std::string hex;
    ASSERT_TRUE(ScoresPlayer::RandomHex(32, hex));
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
    seen.insert(hex);
  }
  EXPECT_EQ(seen.size(), 8u);
}

// A file that is there but not a player is refused and left as it was (replacing it would lose
// the player's entries), and the error never quotes it: it may hold a secret.
TEST(ScoresPlayerTest, ABadFileIsRefusedLeftAloneAndNotQuoted) {
  const std::string secret(64, 'c');
  const std::string id(32, 'd');
  const struct {
    const char* what;
    std::string content;
  } cases[] = {
      {"not json", "{\"secret\":\"" + secret + "\""},
      {"short id", R"({"id":"abc","secret":")" + secret + "\"}"},
      {"upper-case secret", "{\"id\":\"" + id + "\",\"secret\":\"" + std::string(64, 'C') + "\"}"},
      {"no secret", "{\"id\":\"" + id + "\"}"},
      {"too large", std::string(4096, ' ') + "{\"id\":\"" + id + "\",\"secret\":\"" + secret + "\"}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    const std::string file = dir.File("scores_player");
    std::ofstream(file) << c.content;
    ScoresPlayer player;
    std::string error;
    EXPECT_FALSE(ScoresPlayer::LoadOrCreate(file, player, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find(secret), std::string::npos);
    EXPECT_EQ(Slurp(file), c.content);
  }
}

// A symlink planted at the name is neither read through nor replaced by a player.
TEST(ScoresPlayerTest, ASymlinkIsNotFollowed) {
  testing_support::TempDir dir;
  const std::string target = dir.File("elsewhere");
  const std::string content = "{\"id\":\"" + std::string(32, 'e') + "\",\"secret\":\"" + std::string(64, 'f') + "\"}";
  std::ofstream(target) << content;
  const std::string file = dir.File("scores_player");
  ASSERT_EQ(::symlink(target.c_str(), file.c_str()), 0);
  ScoresPlayer player;
  std::string error;
  EXPECT_FALSE(ScoresPlayer::LoadOrCreate(file, player, error));
  EXPECT_EQ(Slurp(target), content);
}

}  // namespace
