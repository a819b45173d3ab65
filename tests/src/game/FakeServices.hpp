/*
 * Lets the play-scene components run without real sounds, ads, sharing or scene changes. Tests set
 * the public fields to choose what a service answers, then read the shared CallLog, where calls
 * from different fakes stand in one sequence and their order can be compared. Methods that do not
 * write to the log either return a fixed or stored value, change a field or do nothing. The fakes
 * hold the log by reference, so it has to outlive them.
 */
#pragma once
// Scriptable stand-ins for the services the play-scene components use, recording every call
// in one shared log so that tests can check what happened and in which order.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Application.hpp"
#include "engine/core/MemoryPlatform.hpp"
#include "engine/render/Sprite.hpp"
#include "src/constants/Strings.hpp"
#include "src/modules/IAdLoader.hpp"
#include "src/modules/IContent.hpp"
#include "src/modules/ILanguage.hpp"
#include "src/modules/IProposal.hpp"
#include "src/modules/ISceneLoader.hpp"
#include "src/modules/ISharer.hpp"
#include "src/modules/ISounds.hpp"
#include "src/modules/IStatistics.hpp"

namespace game_tests {

struct CallLog {
  std::vector<std::string> calls;
  void Add(std::string call) { calls.push_back(std::move(call)); }
  // Matches the whole entry, so a call logged with an argument has to be counted with it, as in
  // "ShouldShowProposal SHARE_GAME".
  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
  // Position of the first occurrence, or -1.
  int IndexOf(const std::string& call) const {
    // Check the result against -1 before comparing two positions, since a missing call would
    // otherwise seem to come first.
    auto it = std::find(calls.begin(), calls.end(), call);
    return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
  }
};

class FakeLanguage : public Modules::ILanguage {
 public:
  Modules::Lang GetCurrent() override { return Modules::Lang::English; }
  std::string GetCurrentName() override { return "EN"; }
  void SetNext() override {}
};

// Keeps score, best and game overs in memory by the statistics rules the components rely on.
class FakeStatistics : public Modules::IStatistics {
 public:
  // bestScore follows the running game, while storedBest changes when a score is saved. A test
  // sets storedBest to stand for a best from earlier games; bestScore does not pick that value up.
  explicit FakeStatistics(CallLog& log) : _log(log) {}
  int currentScore = 0;
  int bestScore = 0;
  int storedBest = 0;
  int gameOvers = 0;
  bool isNewBestScore = false;

  bool IsNewBestScore() override { return isNewBestScore; }
  int GetCurrentScore() override { return currentScore; }
  int GetTotalScore() override { return 0; }
  int GetBestScore() override { return bestScore; }
  int GetGameOvers() override { return gameOvers; }
  // Integer division gives 50 points to a level: a score of 49 is level 1 and 50 is level 2.
  int GetLevel() override { return currentScore / 50 + 1; }
  int IncrementAndGetScore() override {
    _log.Add("IncrementAndGetScore");
    ++currentScore;
    // The best rises during play, before anything is saved, so it is already current when the game
    // ends.
    bestScore = std::max(bestScore, currentScore);
    return currentScore;
  }
  void ResetScore() override {
    _log.Add("ResetScore");
    currentScore = 0;
  }
  void SaveScore() override {
    _log.Add("SaveScore");
    // The comparison has to come before storedBest is raised, or it could not be true. With
    // storedBest 2 and a best of 3 the flag turns on and storedBest becomes 3; saving again at 3
    // turns it off.
    isNewBestScore = bestScore > storedBest;
    storedBest = std::max(storedBest, bestScore);
  }
  void IncrementGameOvers() override {
    _log.Add("IncrementGameOvers");
    ++gameOvers;
  }
  void ResetGameOvers() override { gameOvers = 0; }
  std::string GetEvaluation() override {
    using Constants::Strings;
    // The answer depends on the flag from the last SaveScore, so it is up to date just after a
    // save.
    return isNewBestScore ? Strings::Get(Strings::NewBestScore) : Strings::Get(Strings::Evaluation1);
  }

 private:
  CallLog& _log;
};

class FakeSounds : public Modules::ISounds {
 public:
  explicit FakeSounds(CallLog& log) : _log(log) {}
  // Sounds and music report as on, and the two Turn methods leave that unchanged, so tests see the
  // calls made by a game with its sound enabled.
  bool IsSoundsTurnedOn() override { return true; }
  bool IsMusicTurnedOn() override { return true; }
  void PauseMainTheme() override { _log.Add("PauseMainTheme"); }
  void UnPauseMainTheme() override { _log.Add("UnPauseMainTheme"); }
  void PlayMenuSound() override { _log.Add("PlayMenuSound"); }
  void PlayCharacterMoveSound() override { _log.Add("PlayCharacterMoveSound"); }
  void PlayGameOverSound() override { _log.Add("PlayGameOverSound"); }
  void TurnSounds() override {}
  void TurnMusic() override {}

 private:
  CallLog& _log;
};

class FakeContent : public Modules::IContent {
 public:
  FakeContent() {
    // The order matters: the theme tests compare the scene's renderers with sprites by index, from
    // 0 for the background to 5 for the right segment.
    const char* names[] = {"background", "sun", "threat", "segment", "segmentLeft", "segmentRight"};
    for (const char* name : names) sprites.push_back(engine::Assets::MakeSprite(name, {100, 100}));
  }
  // Set this before the scene starts for the game to be dressed in another theme.
  int theme = 0;
  std::vector<engine::SpriteRef> sprites;

  void SaveSelectedContentNumber(int contentNumber) override { theme = contentNumber; }
  int GetLastSelectedContentNumber() override { return theme; }
  engine::SpriteRef GetContentCoverSprite(int) override { return nullptr; }
  // Themes 0 and 1 are the two ends of the range. A number such as 7 is neither first nor last,
  // which gives tests a plain middle theme.
  bool IsContentLast(int contentNumber) override { return contentNumber == 1; }
  bool IsContentFirst(int contentNumber) override { return contentNumber == 0; }
  int GetScoreToUnlock(int) override { return 0; }
  // The sprites are the same for every theme, so what differs between themes in a test comes from
  // the game's own rules.
  std::vector<engine::SpriteRef> GetGameContent() override { return sprites; }
};

class FakeAdLoader : public Modules::IAdLoader {
 public:
  explicit FakeAdLoader(CallLog& log) : _log(log) {}
  // Decides whether a lost game can offer a revive; with false it goes past the revive panel.
  bool rewardedReady = false;
  void OnUpdate() override {}
  bool CanShowRewardedAd() override { return rewardedReady; }
  // No advertisement runs and nothing reports back. A test plays the outcome itself by calling
  // Revive for an earned reward, or by leaving that call out for a skipped one.
  void ShowRewardedAd() override { _log.Add("ShowRewardedAd"); }
  void ShowVideoAd() override { _log.Add("ShowVideoAd"); }
  bool IsVideoAdShown() override { return false; }
  void NeverShowAds() override {}

 private:
  CallLog& _log;
};

class FakeProposal : public Modules::IProposal {
 public:
  explicit FakeProposal(CallLog& log) : _log(log) {}
  bool shouldShow = false;
  void OnUpdate() override {}
  bool ShouldShowProposal(const std::string& proposal) override {
    // Logged whatever the answer, so a test can tell that the question was asked even when no
    // offer appears.
    _log.Add("ShouldShowProposal " + proposal);
    return shouldShow;
  }
  void NeverShowProposal(const std::string&) override {}
  void ProposalDeclined() override { _log.Add("ProposalDeclined"); }
  void ProposalAccepted() override { _log.Add("ProposalAccepted"); }
  // The four texts differ in their first word and carry the proposal's name, so a test can see
  // both which text was requested and for which proposal.
  std::string GetProposalText(const std::string& p) override { return "offer " + p; }
  std::string GetProposalDeclineText(const std::string& p) override { return "decline " + p; }
  std::string GetProposalAcceptText(const std::string& p) override { return "accept " + p; }
  std::string GetProposalFulfilledText(const std::string& p) override { return "fulfilled " + p; }

 private:
  CallLog& _log;
};

class FakeSharer : public Modules::ISharer {
 public:
  explicit FakeSharer(CallLog& log) : _log(log) {}
  void ShareScore() override { _log.Add("ShareScore"); }
  void ShareGame() override { _log.Add("ShareGame"); }
  // A share is recorded but does not count as completed.
  bool IsSharedSuccessfully() override { return false; }
  void OnShareAppChosen() override {}

 private:
  CallLog& _log;
};

class FakeSceneLoader : public Modules::ISceneLoader {
 public:
  explicit FakeSceneLoader(CallLog& log) : _log(log) {}
  // The current scene stays in place, so a test can go on using its objects after the game asked
  // for the menu.
  void LoadMenu() override { _log.Add("LoadMenu"); }
  void LoadGame() override { _log.Add("LoadGame"); }
  int GetLaunchesCount() override { return 1; }
  bool IsComeFromGame() override { return false; }

 private:
  CallLog& _log;
};

// A platform whose screen capture records the path instead of reading pixels.
class RecordingPlatform : public engine::MemoryPlatform {
 public:
  std::vector<std::string> captures;
  // Reports success without writing a file, so a test can check the path but must not try to read
  // the picture.
  bool CaptureScreenshot(const std::string& path) override {
    captures.push_back(path);
    return true;
  }
};

}  // namespace game_tests
