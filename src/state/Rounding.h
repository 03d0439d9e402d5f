#pragma once
// Rounding as the game applies it to damage and prices: to the nearest whole number, an exact half
// going to the even neighbour (2.5 -> 2, 3.5 -> 4, 337.5 -> 338, 760.5 -> 760).
#include <cmath>

namespace bombard {

inline float RoundHalfEven(float x) { return std::nearbyint(x); }  // the default mode rounds to even

// A stored number used as a table index: truncated toward zero; -1 when it is outside [0, size) or
// not finite, so that it matches no row.
inline int TableIndex(float value, int size) {
  if (!(value > -1.0f && value < float(size))) return -1;
  return int(value);
}

// A stored number that must equal a row number exactly ("if Monster_Num equals a stage n"): the row,
// or -1 when it is no whole number in [0, size).
inline int ExactIndex(float value, int size) {
  const int i = TableIndex(value, size);
  return (i >= 0 && float(i) == value) ? i : -1;
}

}  // namespace bombard
