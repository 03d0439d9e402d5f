// The numbers written beside the fight's bars: hit points in the game's short amounts, whole
// seconds left of a boss fight.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/BarReadout.h"

namespace bombard {
namespace {

TEST(BarReadout, HitPointsAsShortAmountsAndSecondsRoundedUp) {
  struct Case {
    float value;
    bool seconds;
    const char* text;
  } cases[] = {
      {12345, false, "1만 2345"},
      {123456792.0f, false, "1억 2345만"},  // no trailing space after the last unit
      {100000000, false, "1억"},
      {7, false, "7"},
      {0, false, "0"},
      {0.3f, false, "0"},  // a sliver left still reads as a number
      {-5, false, "0"},
      {NAN, false, "0"},
      {30, true, "30초"},
      {29.01f, true, "30초"},
      {0.2f, true, "1초"},
      {0, true, "0초"},
      {-1, true, "0초"},
      {INFINITY, true, "0초"},
  };
  for (const Case& c : cases) EXPECT_EQ(BarReadout::Text(c.value, c.seconds), c.text) << c.value << " " << c.seconds;
}

}  // namespace
}  // namespace bombard
