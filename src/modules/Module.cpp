#include "src/modules/Module.hpp"

#include "engine/core/Lifetime.hpp"
#include "src/modules/SceneService.hpp"
#include "src/modules/external/UEvents.hpp"
#include "src/modules/external/URemoteSettings.hpp"
#include "src/modules/internal/AdLoader.hpp"
#include "src/modules/internal/Content.hpp"
#include "src/modules/internal/Language.hpp"
#include "src/modules/internal/Proposal.hpp"
#include "src/modules/internal/SceneLoader.hpp"
#include "src/modules/internal/Sharer.hpp"
#include "src/modules/internal/Sounds.hpp"
#include "src/modules/internal/Statistics.hpp"

namespace Modules {

Module::Module() { RegisterMethod("OnShareAppChosen", &Module::OnShareAppChosen); }
Module::Module(const Module& other) : engine::Component(other) {}

IEvents* Module::GetEvents() {
  if (!_events && (_events = External::UEvents::Instance())) TrackCache();
  return _events;
}

ISharer* Module::GetSharer() {
  if (!_sharer && (_sharer = Internal::Sharer::Instance())) TrackCache();
  return _sharer;
}

ISounds* Module::GetSounds() {
  if (!_sounds && (_sounds = Internal::Sounds::Instance())) TrackCache();
  return _sounds;
}

ISceneLoader* Module::GetSceneLoader() {
  if (!_sceneLoader && (_sceneLoader = Internal::SceneLoader::Instance())) TrackCache();
  return _sceneLoader;
}

IStatistics* Module::GetStatistics() {
  if (!_statistics && (_statistics = Internal::Statistics::Instance())) TrackCache();
  return _statistics;
}

IContent* Module::GetContent() {
  // Empty until the theme component exists; a later call tries again.
  if (!_content && (_content = Internal::Content::Instance())) TrackCache();
  return _content;
}

IRemoteSettings* Module::GetRemoteSettings() {
  if (!_remoteSettings && (_remoteSettings = External::URemoteSettings::Instance())) TrackCache();
  return _remoteSettings;
}

ILanguage* Module::GetLanguage() { return _language; }
IAdLoader* Module::GetAdLoader() { return _adLoader; }
IProposal* Module::GetProposal() { return _proposal; }

void Module::Awake() {
  // A later copy (the menu scene loaded again) destroys its own object.
  if (!RegisterSceneService(_instance, this)) return;
  TrackCache();
  _language = Internal::Language::Instance();
  _adLoader = Internal::AdLoader::Instance();
  _proposal = Internal::Proposal::Instance();
}

void Module::OnShareAppChosen() { GetSharer()->OnShareAppChosen(); }

void Module::Update() {
  if (_instance.Get() != this) return;
  _adLoader->OnUpdate();
  _proposal->OnUpdate();
}

void Module::TrackCache() {
  if (_cacheTracked) return;
  _cacheTracked = true;
  engine::Lifetime::OnTeardown(&Module::ResetCache);
}

void Module::ResetCache() {
  _cacheTracked = false;
  _instance.Reset(nullptr);
  _events = nullptr;
  _sharer = nullptr;
  _sounds = nullptr;
  _content = nullptr;
  _statistics = nullptr;
  _sceneLoader = nullptr;
  _remoteSettings = nullptr;
  _language = nullptr;
  _adLoader = nullptr;
  _proposal = nullptr;
}

}  // namespace Modules
