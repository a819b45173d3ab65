/*
 * Builds the text of a score or invitation share, hands it to the Android chooser and tracks
 * whether that share counts as done. Both share methods first clear the pick and mark which kind
 * is under way. Below SDK level 22 they raise the share event themselves; otherwise
 * OnShareAppChosen picks the event later from those marks. The marks belong to the single
 * instance, so a new share replaces the state of the one before.
 */
#include "src/modules/internal/Sharer.hpp"

#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "src/constants/CShare.hpp"
#include "src/constants/Strings.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/PlainService.hpp"
#include "src/modules/external/Android.hpp"

namespace Modules::Internal {

using Constants::Strings;

namespace {

// How long a share waits for the screenshot to be written (it takes a few milliseconds).
constexpr double kScreenshotWaitSeconds = 0.5;

// The table's placeholder for a number.
std::string FormatNumber(std::string text, int value) {
  static const std::string placeholder = "{0}";
  const std::string digits = std::to_string(value);
  // Replaces each occurrence and resumes after the inserted digits: "{0} of {0}" with 42 becomes
  // "42 of 42". Text without the placeholder comes back unchanged.
  for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + digits.size())) {
    text.replace(at, placeholder.size(), digits);
  }
  return text;
}

}  // namespace

Sharer* Sharer::Instance() {
  return CreateSingleInstance(_instance, LockObject, [] { return new Sharer(); });
}

Sharer::Sharer() : _events(Module::GetEvents()) {}

void Sharer::ShareScore() {
  // Cleared before anything else, so a pick made for an earlier share is not taken for this one.
  _isShareAppChosen = false;
  _isLastShareGame = false;
  _isLastShareScore = true;
  if (!External::Android::Is22OrHigher()) {
    _events->ScoreShare();
    _isShareAppChosen = true;
  }
  const int score = Module::GetStatistics()->GetCurrentScore();
  IDaily* daily = Module::GetDaily();
  // A daily result says which day's stem it was, and the streak.
  const std::string body =
      daily->IsDailyGame()
          ? Strings::Fill(Strings::Get(Strings::ShareDaily),
                          {std::to_string(score), std::to_string(daily->GetStreak()), daily->GetToday()})
          : FormatNumber(Strings::Get(Strings::ShareScore), score);
  const std::string title = Strings::Get(Strings::ChooserTitle);
  engine::Application::SetClipboardText(body);
  const std::string screenshot = GetScreenshotsPath();
  // The game over's capture is written after its frame: the picture goes only once complete
  // (it takes a few milliseconds), else the text goes alone rather than an older picture.
  std::error_code ec;
  // The wait comes before the file check: a file found while a capture is still pending could be
  // the picture of an earlier game.
  if (!engine::Application::WaitForScreenshots(kScreenshotWaitSeconds)) {
    engine::Log::Warning("Share: the score's screenshot is not written yet; sharing the text alone");
    Share(body, std::nullopt, "text/plain", title);
  } else if (std::filesystem::is_regular_file(screenshot, ec)) {
    Share(body, screenshot, "image/*", title);
  } else {
    engine::Log::Debug("Share: no score screenshot; sharing the text alone");
    Share(body, std::nullopt, "text/plain", title);
  }
}

void Sharer::ShareGame() {
  _isShareAppChosen = false;
  _isLastShareGame = true;
  _isLastShareScore = false;
  if (!External::Android::Is22OrHigher()) {
    _events->GameShare();
    _isShareAppChosen = true;
  }
  Share(Strings::Get(Strings::ShareGame), std::nullopt, "text/plain", Strings::Get(Strings::ChooserTitle));
}

bool Sharer::IsSharedSuccessfully() { return _isShareAppChosen; }

// The two marks exclude each other once a share has started, so a report raises one event. Before
// the first share both are false, and a report just sets the flag.
void Sharer::OnShareAppChosen() {
  // Every report counts for the share started last.
  if (_isLastShareGame) _events->GameShare();
  if (_isLastShareScore) _events->ScoreShare();
  _isShareAppChosen = true;
}

void Sharer::RemoveOldScreenshot() {
  const std::filesystem::path old =
      std::filesystem::path(engine::Application::PersistentDataPath()) / Constants::CShare::ShareScoreScreenshotName;
  std::error_code ec;
  // symlink_status looks at the entry itself, so a link is not mistaken for the file it points to.
  // A missing file also ends here, without a warning.
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(old, ec))) return;
  if (std::filesystem::remove(old, ec)) {
    engine::Log::Debug("Removed the old share screenshot " + old.string());
  } else if (ec) {
    // Reached on a real error; a file that vanished since the check makes remove return false with
    // ec clear.
    engine::Log::Warning("Cannot remove the old share screenshot " + old.string() + ": " + ec.message());
  }
}

std::string Sharer::GetScreenshotsPath() {
  return engine::Application::SharedFilesPath() + "/" + Constants::CShare::ShareScoreScreenshotName;
}

void Sharer::Share(const std::string& body, const std::optional<std::string>& filePath, const std::string& mimeType,
                   const std::string& chooserTitle) {
  // Without a picture the list still has one element, an empty optional.
  External::Android::Share(body, std::vector<std::optional<std::string>>{filePath}, mimeType, chooserTitle);
}

}  // namespace Modules::Internal
