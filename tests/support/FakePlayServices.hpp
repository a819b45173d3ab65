#pragma once
#include "src/modules/Module.hpp"
#include "tests/src/game/FakeServices.hpp"

namespace testing_support {

// Every service the play scene reaches through the registry, faked, each recording into one
// call log. A fixture derives from it, so its tests name the fakes directly, and installs them
// once the engine is up.
struct FakePlayServices {
  void InstallPlayServices() {
    Modules::Module::SetServicesForTests({.sharer = &sharer,
                                          .sounds = &sounds,
                                          .content = &content,
                                          .statistics = &statistics,
                                          .sceneLoader = &sceneLoader,
                                          .language = &language,
                                          .adLoader = &adLoader,
                                          .proposal = &proposal});
  }

  game_tests::CallLog calls;
  game_tests::FakeLanguage language;
  game_tests::FakeStatistics statistics{calls};
  game_tests::FakeSounds sounds{calls};
  game_tests::FakeContent content;
  game_tests::FakeAdLoader adLoader{calls};
  game_tests::FakeProposal proposal{calls};
  game_tests::FakeSharer sharer{calls};
  game_tests::FakeSceneLoader sceneLoader{calls};
};

}  // namespace testing_support
