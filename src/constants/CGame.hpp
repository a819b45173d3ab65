/*
 * Tuning numbers for the run, direction names, world sizes, the design resolution and scene names.
 */
#pragma once
#include <string>

namespace Constants {

struct CGame {
  static constexpr float InitialReachTime = 5.0f;
  static constexpr float ReviveReachTime = 4.0f;
  static constexpr float ScareThreshold = 0.35f;
  static constexpr float MaxIncreaseValue = 0.2f;
  static constexpr float IncreaseDelta = 0.02f;
  static constexpr float MinLevelFactor = 1.1f;
  static constexpr float LevelFactor = 1.3f;
  static constexpr float MaxLevelFactor = 1.5f;
  static constexpr int MaxIncreaseLevel = 5;
  static constexpr int LevelScore = 50;

  static inline const std::string Left = "LEFT";
  static inline const std::string Right = "RIGHT";
  static inline const std::string None = "NONE";

  static constexpr float SegmentHeightUnits = 3.84f;
  static constexpr int UpperSegmentsCount = 7;
  static constexpr float CharacterHeightUnits = 4.48f;
  // Added to the threat's height by BottomThreat::Move at every fraction, so it lifts the whole
  // path by half a unit.
  static constexpr float ThreatShift = 0.5f;
  static constexpr float ThreatHeightUnits = 15.0f;

  // CameraFix divides these by 100 pixels per unit, so the design measures 10.8 x 19.2 world
  // units; changing either value changes the camera's size.
  static constexpr float TargetWidth = 1080.0f;
  static constexpr float TargetHeight = 1920.0f;

  static inline const std::string SceneMenu = "MenuScene";
  static inline const std::string SceneGame = "GameScene";
};

}  // namespace Constants
