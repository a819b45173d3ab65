#include "src/game/ReplayFiles.hpp"

#include <filesystem>
#include <system_error>

#include "engine/core/Application.hpp"
#include "engine/core/FileWrite.hpp"
#include "engine/core/Log.hpp"

namespace Game {
namespace {

std::string Folder() { return engine::Application::PersistentDataPath() + "/replays"; }

void Write(const Replay& replay, const std::string& path) {
  std::string error;
  if (!replay.Save(path, error)) engine::Log::Warning("Cannot keep the replay " + path + ": " + error);
}

}  // namespace

std::string ReplayFiles::LastPath() { return Folder() + "/last.zrr"; }
std::string ReplayFiles::OpenedPath() { return Folder() + "/opened.zrr"; }

bool ReplayFiles::CanExchangeFiles() { return engine::Application::CanOfferFiles(); }

bool ReplayFiles::SaveLast() {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(LastPath(), ec)) return false;
  return engine::Application::OfferFile(LastPath(), "Zobrin Run replay");
}
std::string ReplayFiles::BestPath() { return Folder() + "/best.zrr"; }

void ReplayFiles::Keep(const Replay& replay, bool newBest) {
  std::error_code ec;
  engine::FileWrite::CreatePrivateFolder(Folder(), ec);
  if (ec) {
    engine::Log::Warning("Cannot make the replay folder " + Folder() + ": " + ec.message());
    return;
  }
  Write(replay, LastPath());
  if (newBest) Write(replay, BestPath());
}

}  // namespace Game
