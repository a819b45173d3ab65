#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kits::ads {

// One placement of the house network.
struct HouseAdPlacement {
  std::string id;
  // Length of the ad; it finishes when the countdown reaches 0.
  float seconds = 15.0f;
  // From then on the close button is offered; closing before the end skips the ad.
  float closableAfterSeconds = 0.0f;
};

// The house network: it shows the game's own promotional cards in place of bought ads.
struct HouseAdsOptions {
  std::vector<HouseAdPlacement> placements;
  // Share of loads that end with an ad, 0 to 1; a load without one is retried after loadSeconds.
  float fillRate = 1.0f;
  // Frame time from initialising (or from the end of a show) until a placement's load ends.
  float loadSeconds = 2.0f;
  // Sprite names of the cards, shown in turn.
  std::vector<std::string> cardSprites = {"ad_card_1", "ad_card_2"};
  // Above every canvas of the game.
  int sortingOrder = 30000;
  // 0: seeded from entropy.
  std::uint64_t randomSeed = 0;
};

}  // namespace kits::ads
