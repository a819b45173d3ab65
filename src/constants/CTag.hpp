/*
 * Object tags. BottomThreat::Find looks its object up by one of them, so the scene must use
 * identical text.
 */
#pragma once
#include <string>

namespace Constants {

struct CTag {
  static inline const std::string Game = "Game";
  static inline const std::string GameOver = "GameOver";
  static inline const std::string Character = "Character";
  static inline const std::string Mainstay = "Mainstay";
  static inline const std::string BottomThreat = "BottomThreat";
};

}  // namespace Constants
