/*
 * Encodes a finished game's replay, queues its bytes for writing in the replays folder, and offers
 * the last one to the player. Keep stores the ticket of its queued job and WaitForWrites waits on
 * it, which is how SaveLast holds back until the file is done.
 */
#include "src/game/ReplayFiles.hpp"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Application.hpp"
#include "engine/core/DurableWrites.hpp"
#include "engine/core/FileWrite.hpp"
#include "engine/core/Log.hpp"
#include "kits/common/TextFile.hpp"

namespace Game {
namespace {

std::string Folder() { return engine::Application::PersistentDataPath() + "/replays"; }

// As long as the share waits for its screenshot: a tap's answer, not a hang.
constexpr double kSaveWaitSeconds = 0.5;

// The writes of the last Keep; touched on the main thread only.
engine::DurableWrites::Ticket g_lastKeep = engine::DurableWrites::kNone;

}  // namespace

std::string ReplayFiles::LastPath() { return Folder() + "/last.zrr"; }
std::string ReplayFiles::OpenedPath() { return Folder() + "/opened.zrr"; }

bool ReplayFiles::CanExchangeFiles() { return engine::Application::CanOfferFiles(); }

bool ReplayFiles::SaveLast() {
  if (!WaitForWrites(kSaveWaitSeconds)) {
    engine::Log::Warning("The replay of the last game is still being written; try again");
    return false;
  }
  std::error_code ec;
  // The wait also ends when the write failed, so the file may not be there. With the error code, a
  // failed lookup gives false instead of throwing.
  if (!std::filesystem::is_regular_file(LastPath(), ec)) return false;
  return engine::Application::OfferFile(LastPath(), "Zobrin Run replay");
}
std::string ReplayFiles::BestPath() { return Folder() + "/best.zrr"; }

std::shared_ptr<const std::string> ReplayFiles::Keep(const Replay& replay, bool newBest) {
  // Shared by the queued job and the caller, so the bytes live until both have let go of them.
  auto bytes = std::make_shared<const std::string>(replay.Encode());
  std::vector<std::string> paths{LastPath()};
  if (newBest) paths.push_back(BestPath());
  // The job can run after Keep has returned, so it captures its own folder, paths and bytes and
  // nothing of `replay`.
  g_lastKeep = engine::DurableWrites::Queue([folder = Folder(), paths = std::move(paths), bytes] {
    std::error_code ec;
    engine::FileWrite::CreatePrivateFolder(folder, ec);
    if (ec) {
      engine::Log::Warning("Cannot make the replay folder " + folder + ": " + ec.message());
      return;
    }
    // Each file is tried on its own: a failure on the last game's does not stop the best one's.
    for (const std::string& path : paths) {
      std::string error;
      if (!kits::common::TextFile::WriteAtomically(path, *bytes, error)) {
        std::string message = "Cannot keep the replay " + path;
        message += ": ";
        message += error;
        engine::Log::Warning(message);
      }
    }
  });
  return bytes;
}

bool ReplayFiles::WaitForWrites(double seconds) { return engine::DurableWrites::Wait(g_lastKeep, seconds); }

}  // namespace Game
