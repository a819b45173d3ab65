/*
 * Content ids, numbered from 0 and staying below Count.
 */
#pragma once

namespace Constants {

struct CContent {
  static constexpr int Count = 2;
  static constexpr int Field = 0;
  static constexpr int Desert = 1;
};

}  // namespace Constants
