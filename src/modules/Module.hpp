#pragma once
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "src/modules/IAdLoader.hpp"
#include "src/modules/IContent.hpp"
#include "src/modules/IEvents.hpp"
#include "src/modules/ILanguage.hpp"
#include "src/modules/IProposal.hpp"
#include "src/modules/IRemoteSettings.hpp"
#include "src/modules/ISceneLoader.hpp"
#include "src/modules/ISharer.hpp"
#include "src/modules/ISounds.hpp"
#include "src/modules/IStatistics.hpp"

namespace Modules {

// The registry: the component through which everything reaches a service. It lives on the
// object named ObjectName in the menu scene, keeps itself across scene loads, creates the
// always-present services, ticks the ad loader and the proposal service every frame, and
// relays the Android share-target callback to the sharer.
class Module : public engine::Component {
 public:
  // The Android side addresses OnShareAppChosen to the object of this name.
  static inline const std::string ObjectName = "Modules";

  static IEvents* GetEvents();
  static ISharer* GetSharer();
  static ISounds* GetSounds();
  static ISceneLoader* GetSceneLoader();
  static IStatistics* GetStatistics();
  static IContent* GetContent();
  static IRemoteSettings* GetRemoteSettings();
  static ILanguage* GetLanguage();
  static IAdLoader* GetAdLoader();
  static IProposal* GetProposal();

  // Tests only (ModuleTestSeam.cpp): fills the service cache with stand-ins, nullptr included;
  // the cache is cleared again when the app is torn down.
  static void SetServicesForTests(IEvents* events, ISharer* sharer, ISounds* sounds, ISceneLoader* sceneLoader,
                                  IStatistics* statistics, IContent* content, IRemoteSettings* remoteSettings,
                                  ILanguage* language, IAdLoader* adLoader, IProposal* proposal);

  void OnShareAppChosen();

  Module();
  Module(const Module& other);
  void Awake() override;
  void Update() override;

 private:
  // Every filled field is forgotten when the app is torn down (a test restart), also when it
  // was filled before any registry existed.
  static void TrackCache();
  static void ResetCache();
  static inline bool _cacheTracked = false;

  static inline engine::Ref<Module> _instance;
  static inline IEvents* _events = nullptr;
  static inline ISharer* _sharer = nullptr;
  static inline ISounds* _sounds = nullptr;
  static inline IContent* _content = nullptr;
  static inline IStatistics* _statistics = nullptr;
  static inline ISceneLoader* _sceneLoader = nullptr;
  static inline IRemoteSettings* _remoteSettings = nullptr;
  static inline ILanguage* _language = nullptr;
  static inline IAdLoader* _adLoader = nullptr;
  static inline IProposal* _proposal = nullptr;
};

}  // namespace Modules
