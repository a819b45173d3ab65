/*
 * Animation names and one duration. Idle, move and die each have a plain and a frightened name,
 * while respawn has one name whichever state the character is in.
 */
#pragma once
#include <string>

namespace Constants {

struct CAnim {
  static inline const std::string IdleAnim = "ZobrinIdle";
  static inline const std::string ScaredIdleAnim = "ZobrinFrightenedIdle";
  static inline const std::string MoveAnim = "ZobrinMove";
  static inline const std::string ScaredMoveAnim = "ZobrinFrightenedMove";
  static inline const std::string DieAnim = "ZobrinDie";
  static inline const std::string ScaredDieAnim = "ZobrinFrightenedDie";
  static inline const std::string RespawnAnim = "ZobrinRespawn";
  static constexpr float DieTime = 0.5f;
};

}  // namespace Constants
