/*
 * Checks the sound service: two stored switches, one for effects and one for music, and what each
 * makes the audio sources do. The switches are read at start-up, so a test that needs another
 * value stores it before StartApp. Calls on the service then reach the recording audio output,
 * whose list of calls shows whether a clip was played, paused, resumed or stopped.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "engine/prefs/PlayerPrefs.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/internal/Sounds.hpp"
#include "tests/src/modules/ServicesTest.hpp"

namespace services_tests {
namespace {

using engine::PlayerPrefs;
using Modules::Internal::Sounds;

struct SwitchCase {
  // With no value the keys are left unwritten, as on a first run.
  std::optional<int> stored;
  bool on;
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
  *os << "stored " << (c.stored ? std::to_string(*c.stored) : "nothing");
}

class SoundsSwitchTest : public ServicesTest, public testing::WithParamInterface<SwitchCase> {};

TEST_P(SoundsSwitchTest, StoredSwitchesCountAsOnOnlyWhenOne) {
  const SwitchCase& c = GetParam();
  // Both switches get the same value, so one case checks the reading of each.
  if (c.stored) {
    PlayerPrefs::SetInt("SOUNDS", *c.stored);
    PlayerPrefs::SetInt("MUSIC", *c.stored);
  }
  StartApp();
  Modules::ISounds* sounds = Modules::Module::GetSounds();
  EXPECT_EQ(sounds->IsSoundsTurnedOn(), c.on);
  EXPECT_EQ(sounds->IsMusicTurnedOn(), c.on);
  EXPECT_EQ(Sounds::Instance()->mainTheme->IsPlaying(), c.on);
  // The theme starts by itself with the app, while the click below needs a request.
  EXPECT_EQ(audio.Count("Play " + ThemeClip), c.on ? 1 : 0);
  sounds->PlayMenuSound();
  EXPECT_EQ(audio.Count("Play " + ClickClip), c.on ? 1 : 0);
}

// A missing key counts as on. The values 2 and -1 count as off, so the rule is equal to 1 and not
// merely different from 0.
INSTANTIATE_TEST_SUITE_P(Stored, SoundsSwitchTest,
                         testing::Values(SwitchCase{std::nullopt, true}, SwitchCase{1, true}, SwitchCase{0, false},
                                         SwitchCase{2, false}, SwitchCase{-1, false}));

using SoundsTest = ServicesTest;

TEST_F(SoundsTest, MusicOffAtStartIgnoresPauseAndTurningItOnPlaysFromTheStart) {
  PlayerPrefs::SetInt("MUSIC", 0);
  StartApp();
  Modules::ISounds* sounds = Modules::Module::GetSounds();
  engine::AudioSource* theme = Sounds::Instance()->mainTheme;
  // With the music off there is nothing to pause, and the unpause must not become a way to start
  // the theme.
  sounds->PauseMainTheme();
  sounds->UnPauseMainTheme();
  EXPECT_TRUE(audio.calls.empty());

  sounds->TurnMusic();
  EXPECT_TRUE(sounds->IsMusicTurnedOn());
  EXPECT_EQ(PlayerPrefs::GetInt("MUSIC"), 1);
  EXPECT_TRUE(theme->IsPlaying());
  // A single Play and no Resume: the earlier pause and unpause left nothing behind to continue
  // from.
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"Play " + ThemeClip}));
}

TEST_F(SoundsTest, PauseResumesWhereItWasButTurningOffAndOnRestartsTheTheme) {
  StartApp();
  Modules::ISounds* sounds = Modules::Module::GetSounds();
  engine::AudioSource* theme = Sounds::Instance()->mainTheme;
  sounds->PauseMainTheme();
  EXPECT_TRUE(theme->IsPaused());
  sounds->UnPauseMainTheme();
  EXPECT_TRUE(theme->IsPlaying());

  sounds->TurnMusic();
  EXPECT_FALSE(sounds->IsMusicTurnedOn());
  EXPECT_EQ(PlayerPrefs::GetInt("MUSIC"), 0);
  EXPECT_FALSE(theme->IsPlaying());
  // Turning the music off stops the theme instead of pausing it, so turning it on again has no
  // position to resume and plays from the start.
  EXPECT_FALSE(theme->IsPaused());
  sounds->TurnMusic();
  EXPECT_EQ(PlayerPrefs::GetInt("MUSIC"), 1);
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"Play " + ThemeClip, "Pause " + ThemeClip, "Resume " + ThemeClip,
                                                   "Stop " + ThemeClip, "Play " + ThemeClip}));
  // One play at start-up and one when switched on again. The resume in between does not count as a
  // play.
  EXPECT_EQ(theme->PlayCount(), 2);
}

TEST_F(SoundsTest, EffectsPlayFromTheStartOnlyWhileOnAndLeaveTheMusicAlone) {
  StartApp();
  Modules::ISounds* sounds = Modules::Module::GetSounds();
  auto playAll = [&] {
    sounds->PlayMenuSound();
    sounds->PlayCharacterMoveSound();
    sounds->PlayGameOverSound();
  };
  // Played twice in a row without a frame between, so each request must start its clip again even
  // if the first has not ended.
  playAll();
  playAll();
  for (const std::string& clip : {ClickClip, MoveClip, GameOverClip}) EXPECT_EQ(audio.Count("Play " + clip), 2) << clip;

  sounds->TurnSounds();
  EXPECT_FALSE(sounds->IsSoundsTurnedOn());
  EXPECT_EQ(PlayerPrefs::GetInt("SOUNDS"), 0);
  // Drops the calls made so far, so that the check below sees only what happens while the effects
  // are off.
  audio.calls.clear();
  playAll();
  EXPECT_TRUE(audio.calls.empty());
  EXPECT_TRUE(Sounds::Instance()->mainTheme->IsPlaying());
  EXPECT_TRUE(sounds->IsMusicTurnedOn());

  sounds->TurnSounds();
  EXPECT_EQ(PlayerPrefs::GetInt("SOUNDS"), 1);
  sounds->PlayCharacterMoveSound();
  // Just the new request is heard. The effects asked for while the switch was off are not made up
  // for later.
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"Play " + MoveClip}));
}

TEST_F(SoundsTest, SceneLoadsKeepTheMusicGoingAndCopiesStartNoSecondTheme) {
  StartApp();
  Sounds* first = Sounds::Instance();
  Modules::Module::GetSceneLoader()->LoadGame();
  backend->Step(3);
  // Loading the menu again builds a second sound service with its own theme source. The first must
  // remain the instance, and its theme must go on without a stop or a second play.
  Modules::Module::GetSceneLoader()->LoadMenu();
  backend->Step(3);
  EXPECT_EQ(Sounds::Instance(), first);
  EXPECT_EQ(Modules::Module::GetSounds(), first);
  EXPECT_TRUE(first->mainTheme->IsPlaying());
  EXPECT_EQ(audio.Count("Play " + ThemeClip), 1);
  EXPECT_EQ(audio.Count("Stop " + ThemeClip), 0);
}

TEST_F(SoundsTest, RestartKeepsTheSwitchesAndStartsTheMusicOnceAgain) {
  StartApp();
  // Only the effects are turned off, so the restart shows that the two switches are kept apart.
  Modules::Module::GetSounds()->TurnSounds();
  RestartApp();
  EXPECT_FALSE(Modules::Module::GetSounds()->IsSoundsTurnedOn());
  EXPECT_TRUE(Modules::Module::GetSounds()->IsMusicTurnedOn());
  EXPECT_TRUE(Sounds::Instance()->mainTheme->IsPlaying());
  EXPECT_EQ(audio.Count("Play " + ThemeClip), 2);  // once per run of the app
}

}  // namespace
}  // namespace services_tests
