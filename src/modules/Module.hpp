#pragma once
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "src/modules/IAdLoader.hpp"
#include "src/modules/IContent.hpp"
#include "src/modules/IDaily.hpp"
#include "src/modules/IEvents.hpp"
#include "src/modules/IFeedback.hpp"
#include "src/modules/IHaptics.hpp"
#include "src/modules/ILanguage.hpp"
#include "src/modules/IProposal.hpp"
#include "src/modules/IRemoteSettings.hpp"
#include "src/modules/IReport.hpp"
#include "src/modules/ISceneLoader.hpp"
#include "src/modules/ISharer.hpp"
#include "src/modules/ISounds.hpp"
#include "src/modules/IStatistics.hpp"

namespace Modules {

// Every service the registry hands out, in one place: the registry's cache is one of these,
// forgetting it is assigning an empty one, and tests fill only the fields they need by name
// (`Module::SetServicesForTests({.sounds = &sounds})`).
struct Services {
  IEvents* events = nullptr;
  IReport* report = nullptr;
  ISharer* sharer = nullptr;
  ISounds* sounds = nullptr;
  IContent* content = nullptr;
  IFeedback* feedback = nullptr;
  IStatistics* statistics = nullptr;
  ISceneLoader* sceneLoader = nullptr;
  IRemoteSettings* remoteSettings = nullptr;
  ILanguage* language = nullptr;
  IAdLoader* adLoader = nullptr;
  IProposal* proposal = nullptr;
  IDaily* daily = nullptr;
  IHaptics* haptics = nullptr;
};

// The registry: the component through which everything reaches a service. It lives on the
// object named ObjectName in the menu scene, keeps itself across scene loads, creates the
// always-present services, ticks the ad loader and the proposal service every frame, and
// relays the Android share-target callback to the sharer.
class Module : public engine::Component {
 public:
  // The Android side addresses OnShareAppChosen to the object of this name.
  static inline const std::string ObjectName = "Modules";

  static IEvents* GetEvents();
  static IReport* GetReport();
  static ISharer* GetSharer();
  static ISounds* GetSounds();
  static ISceneLoader* GetSceneLoader();
  static IStatistics* GetStatistics();
  static IContent* GetContent();
  static IFeedback* GetFeedback();
  static IRemoteSettings* GetRemoteSettings();
  static ILanguage* GetLanguage();
  static IAdLoader* GetAdLoader();
  static IProposal* GetProposal();
  static IDaily* GetDaily();
  static IHaptics* GetHaptics();
  // The services made so far, without making any (a state dump reads them).
  static const Services& Existing() { return _services; }

  // Tests only (ModuleTestSeam.cpp): replaces the whole service cache with stand-ins (a field
  // left empty is filled by its getter as usual, where it has a source); the cache is cleared
  // again when the app is torn down.
  static void SetServicesForTests(const Services& services);

  void OnShareAppChosen();

  Module();
  Module(const Module& other);
  void Awake() override;
  void Update() override;

 private:
  // Every filled field is forgotten when the app is torn down (a test restart), also when it
  // was filled before any registry existed.
  static void TrackCache();
  template <class Interface, class Source>
  static Interface* Lazy(Interface*& field, Source source);
  static void ResetCache();
  static inline bool _cacheTracked = false;

  static inline engine::Ref<Module> _instance;
  static inline Services _services;
};

}  // namespace Modules
