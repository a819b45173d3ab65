#include "src/modules/Module.hpp"

namespace Modules {

// Lets unit tests of scene components run against stand-ins without creating the real
// services; kept apart from the registry's own code.
void Module::SetServicesForTests(IEvents* events, ISharer* sharer, ISounds* sounds, ISceneLoader* sceneLoader,
                                 IStatistics* statistics, IContent* content, IRemoteSettings* remoteSettings,
                                 ILanguage* language, IAdLoader* adLoader, IProposal* proposal) {
  _events = events;
  _sharer = sharer;
  _sounds = sounds;
  _sceneLoader = sceneLoader;
  _statistics = statistics;
  _content = content;
  _remoteSettings = remoteSettings;
  _language = language;
  _adLoader = adLoader;
  _proposal = proposal;
  TrackCache();
}

}  // namespace Modules
