/*
 * Checks how the number stored under CONTENT decides the theme's sprites, cover, place in the
 * order and unlocking score. The parameterised test writes the preference before the app starts
 * and reads the result through the content service. The other test goes the opposite way: it saves
 * through the service, then looks at the preference, the sprites and the state after a restart.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.hpp"
#include "src/modules/Module.hpp"
#include "tests/src/modules/ServicesTest.hpp"

namespace services_tests {
namespace {

using engine::PlayerPrefs;
using Modules::Module;

// An empty reference becomes "(none)", so a missing sprite shows up as a readable mismatch instead
// of a null dereference. Order is kept and therefore compared too.
std::vector<std::string> Names(const std::vector<engine::SpriteRef>& sprites) {
  std::vector<std::string> names;
  for (const auto& sprite : sprites) names.push_back(sprite ? sprite->name : "(none)");
  return names;
}

const std::vector<std::string> FieldSprites = {"fieldBackground", "fieldSun",         "fieldBottomThreat",
                                               "fieldSegment",    "fieldSegmentLeft", "fieldSegmentRight"};
const std::vector<std::string> DesertSprites = {"desertBackground", "desertSun",         "desertBottomThreat",
                                                "desertSegment",    "desertSegmentLeft", "desertSegmentRight"};

struct ThemeCase {
  const char* name;
  // No value means the preference is not written at all, which is a different case from a stored
  // 0.
  std::optional<int> stored;
  int selected;
  // Points at one of the lists above, which live as long as the program and so outlast the cases.
  const std::vector<std::string>* sprites;
  std::string cover;
  bool first;
  bool last;
  int scoreToUnlock;
};

// GoogleTest finds this by argument lookup and prints the case name in failures instead of raw
// bytes.
void PrintTo(const ThemeCase& c, std::ostream* os) { *os << c.name; }

class ContentThemeTest : public ServicesTest, public testing::WithParamInterface<ThemeCase> {};

TEST_P(ContentThemeTest, StoredThemeChoosesSpritesCoverAndPlace) {
  const ThemeCase& c = GetParam();
  if (c.stored) PlayerPrefs::SetInt("CONTENT", *c.stored);
  StartApp();
  Modules::IContent* content = Module::GetContent();
  // Fatal on purpose, since the lines below dereference the pointer.
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->GetLastSelectedContentNumber(), c.selected);
  EXPECT_EQ(Names(content->GetGameContent()), *c.sprites);
  EXPECT_EQ(content->GetContentCoverSprite(c.selected)->name, c.cover);
  EXPECT_EQ(content->IsContentFirst(c.selected), c.first);
  EXPECT_EQ(content->IsContentLast(c.selected), c.last);
  EXPECT_EQ(content->GetScoreToUnlock(c.selected), c.scoreToUnlock);
}

// A number without a theme is reported unchanged but falls back to the field sprites and cover.
// Stored 5 gives selected 5, is neither first nor last and needs a score of 0, whereas 0 is first
// and 1 is last with 400.
INSTANTIATE_TEST_SUITE_P(
    Themes, ContentThemeTest,
    testing::Values(ThemeCase{"FreshInstall", std::nullopt, 0, &FieldSprites, "field", true, false, 0},
                    ThemeCase{"Field", 0, 0, &FieldSprites, "field", true, false, 0},
                    ThemeCase{"Desert", 1, 1, &DesertSprites, "desert", false, true, 400},
                    ThemeCase{"OutOfRange", 5, 5, &FieldSprites, "field", false, false, 0},
                    ThemeCase{"Negative", -1, -1, &FieldSprites, "field", false, false, 0}),
    [](const testing::TestParamInfo<ThemeCase>& param) { return std::string(param.param.name); });

using ContentTest = ServicesTest;

TEST_F(ContentTest, SavingStoresTheNumberUncheckedAndEachCallGivesANewArray) {
  StartApp();
  Modules::IContent* content = Module::GetContent();
  content->SaveSelectedContentNumber(1);
  EXPECT_EQ(PlayerPrefs::GetInt("CONTENT"), 1);
  std::vector<engine::SpriteRef> sprites = content->GetGameContent();
  EXPECT_EQ(Names(sprites), DesertSprites);
  // The vector belongs to the caller, so emptying its first entry must not show in the next call.
  sprites[0] = nullptr;
  EXPECT_EQ(Names(content->GetGameContent()), DesertSprites);

  // No theme has number 7, yet it is stored as given; only the sprites fall back.
  content->SaveSelectedContentNumber(7);
  EXPECT_EQ(PlayerPrefs::GetInt("CONTENT"), 7);
  EXPECT_EQ(Names(content->GetGameContent()), FieldSprites);

  // 1 differs from both the 7 saved before and the 0 of a fresh install, so reading it after the
  // restart proves that this save survived.
  content->SaveSelectedContentNumber(1);
  RestartApp();
  EXPECT_EQ(Module::GetContent()->GetLastSelectedContentNumber(), 1);
}

}  // namespace
}  // namespace services_tests
