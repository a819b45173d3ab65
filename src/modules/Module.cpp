/*
 * Fills one static cache of service pointers in two ways: most getters look their service up on
 * first request, while language, ad loader and proposal are set in Awake by the component that
 * becomes the registered instance. Update then ticks the last two each frame. Whichever path fills
 * the cache first registers ResetCache for the app's teardown, which empties the cache and forgets
 * the instance so that a restart begins anew.
 */
#include "src/modules/Module.hpp"

#include "engine/core/Lifetime.hpp"
#include "src/modules/SceneService.hpp"
#include "src/modules/external/UEvents.hpp"
#include "src/modules/external/UReport.hpp"
#include "src/modules/external/URemoteSettings.hpp"
#include "src/modules/internal/AdLoader.hpp"
#include "src/modules/internal/Content.hpp"
#include "src/modules/internal/Daily.hpp"
#include "src/modules/internal/Feedback.hpp"
#include "src/modules/internal/Haptics.hpp"
#include "src/modules/internal/Language.hpp"
#include "src/modules/internal/Proposal.hpp"
#include "src/modules/internal/SceneLoader.hpp"
#include "src/modules/internal/Sharer.hpp"
#include "src/modules/internal/Sounds.hpp"
#include "src/modules/internal/Statistics.hpp"

namespace Modules {

Module::Module() { RegisterMethod("OnShareAppChosen", &Module::OnShareAppChosen); }
Module::Module(const Module& other) : engine::Component(other) {}

// A lazy getter fills its field from the source once the source has an instance; the scene
// services (sounds, themes) have none until their component exists, so a later call tries again.
template <class Interface, class Source>
Interface* Module::Lazy(Interface*& field, Source source) {
  // The assignment inside the condition stores the source's answer, so a null answer leaves the
  // field empty and registers nothing.
  if (!field && (field = source())) TrackCache();
  return field;
}

IEvents* Module::GetEvents() { return Lazy(_services.events, &External::UEvents::Instance); }
IReport* Module::GetReport() { return Lazy(_services.report, &External::UReport::Instance); }
ISharer* Module::GetSharer() { return Lazy(_services.sharer, &Internal::Sharer::Instance); }
ISounds* Module::GetSounds() { return Lazy(_services.sounds, &Internal::Sounds::Instance); }
ISceneLoader* Module::GetSceneLoader() { return Lazy(_services.sceneLoader, &Internal::SceneLoader::Instance); }
IStatistics* Module::GetStatistics() { return Lazy(_services.statistics, &Internal::Statistics::Instance); }
IContent* Module::GetContent() { return Lazy(_services.content, &Internal::Content::Instance); }
IFeedback* Module::GetFeedback() { return Lazy(_services.feedback, &Internal::Feedback::Instance); }
IDaily* Module::GetDaily() { return Lazy(_services.daily, &Internal::Daily::Instance); }
IHaptics* Module::GetHaptics() { return Lazy(_services.haptics, &Internal::Haptics::Instance); }
IRemoteSettings* Module::GetRemoteSettings() { return Lazy(_services.remoteSettings, &External::URemoteSettings::Instance); }

// These three getters have no source to fall back on: they return null until Awake has run in the
// registered instance, unless a test filled the fields.
ILanguage* Module::GetLanguage() { return _services.language; }
IAdLoader* Module::GetAdLoader() { return _services.adLoader; }
IProposal* Module::GetProposal() { return _services.proposal; }

void Module::Awake() {
  // A later copy (the menu scene loaded again) destroys its own object.
  if (!RegisterSceneService(_instance, this)) return;
  // Needed even when no getter has filled a field yet, since the teardown must also clear
  // _instance and the three pointers set below.
  TrackCache();
  _services.language = Internal::Language::Instance();
  _services.adLoader = Internal::AdLoader::Instance();
  _services.proposal = Internal::Proposal::Instance();
}

void Module::OnShareAppChosen() { GetSharer()->OnShareAppChosen(); }

void Module::Update() {
  // A copy that lost the registration ticks nothing, so the services advance once per frame. After
  // ResetCache no component matches either, which keeps the emptied pointers below from being
  // used.
  if (_instance.Get() != this) return;
  _services.adLoader->OnUpdate();
  _services.proposal->OnUpdate();
}

void Module::TrackCache() {
  if (_cacheTracked) return;
  _cacheTracked = true;
  engine::Lifetime::OnTeardown(&Module::ResetCache);
}

void Module::ResetCache() {
  // Lowering the flag lets the next fill after a restart register the teardown again.
  _cacheTracked = false;
  _instance.Reset(nullptr);
  // Only the pointers are forgotten here; no service is deleted.
  _services = {};
}

}  // namespace Modules
