#pragma once
#include "engine/core/Math.hpp"

namespace Scenes {

// Where things sit in the two scenes. World values are in units (100 design pixels each), UI
// values in design pixels on the 1080 x 1920 canvas (origin at its centre, y up).
struct SceneLayout {
  // The stem, the character and the threat share one parent at this height. The character's
  // row is its local height 0. At an empty clock the threat's top edge (local -8.92 + 7.5 =
  // -1.42, so -3.02 in the world) covers the character's feet (its art ends at -1.6 - 2.24 =
  // -3.84); at a full clock (top at -8.78) its front shows just above the bottom of a 9:16
  // screen (-9.6).
  static constexpr float PlayFieldY = -1.6f;
  // The character's centre is this far from the stem's axis, so its hands grip the stem.
  static constexpr float CharacterOffsetX = 2.1f;
  // Local height of the threat before the first game: the full-clock height.
  static constexpr float ThreatStartY = -14.68f;
  static constexpr float ThreatWidthUnits = 10.8f;
  static constexpr float SegmentOverlapScale = 1.006f;

  // Draw order of the world sprites.
  static constexpr int StemOrder = 0;
  // Chips knocked off the stem fly in front of it, behind the character.
  static constexpr int ChipOrder = 5;
  static constexpr int CharacterOrder = 10;
  static constexpr int ThreatOrder = 20;

  // Canvas orders: behind the world, the play HUD, the game-over flow above it.
  static constexpr int BackdropCanvasOrder = -10;
  static constexpr int HudCanvasOrder = 0;
  static constexpr int GameOverCanvasOrder = 10;
  // The copied-score toast: above the share sheet of the desktop and the browser (31000).
  static constexpr int ToastCanvasOrder = 31001;
  static constexpr engine::Vector2 ToastPosition{0, -845};

  // Each tap zone covers one side of x = 0, wider and taller than any portrait screen shows
  // (the camera shows at most 14.4 x 23.4 units on the screens the game supports).
  static constexpr engine::Vector2 TapZoneSize{20.0f, 40.0f};

  // UI.
  static constexpr engine::Vector2 BackgroundSize{1080, 1920};
  // The Field sun sits top left; the Desert theme mirrors it to the top right.
  static constexpr engine::Vector2 SunPosition{-330, 780};
  static constexpr engine::Vector2 SunSize{300, 300};
  static constexpr engine::Vector2 ScorePosition{0, 800};
  // Narrow enough to clear the sun on either side.
  static constexpr engine::Vector2 ScoreSize{340, 150};
  // The hints sit on the row two below the character's, which a new stem always grows empty
  // (every other row is), so no spike is ever under them; a row's spikes reach about 115 px
  // above and below its middle, and that row's middle is at -928.
  static constexpr engine::Vector2 LeftHandPosition{-300, -790};
  static constexpr engine::Vector2 RightHandPosition{300, -790};
  static constexpr engine::Vector2 HandSize{190, 225};
  // Over the whole of the row below the character (its spikes included): that row is behind.
  static constexpr engine::Vector2 FirstGameHintPosition{0, -542};
  static constexpr engine::Vector2 FirstGameHintSize{1000, 224};

  // The revive and results windows sit above the character's row (its art and its obstacles
  // span canvas y -352...32), so the player sees what ended the game; the results' home and
  // replay buttons sit below where the character falls. Both fit the 1920 design height that
  // every screen shape shows.
  static constexpr engine::Vector2 RevivePosition{0, 540};
  static constexpr engine::Vector2 ReviveSize{900, 620};
  static constexpr engine::Vector2 StatsPosition{0, 530};
  static constexpr engine::Vector2 StatsSize{900, 840};
  static constexpr float StatsButtonsY = -670;
  // Watch the game just played (and, in the browser, open and save replays), under those.
  static constexpr float StatsWatchRowY = -845;
  // The HUD's pause button, in the top right corner beside the score.
  static constexpr engine::Vector2 PauseButtonPosition{440, 850};
  // Close badges: at least 48 dp on a 360 dp wide phone (3 design pixels a dp there).
  static constexpr float CloseBadgeSide = 150;
};

}  // namespace Scenes
