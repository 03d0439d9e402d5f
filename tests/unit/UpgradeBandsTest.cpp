// The upgrade price growth factor by price band, as a pure function of the price paid.
#include <gtest/gtest.h>

#include <cmath>

#include "upgrades/Strengthen.h"

namespace bombard {
namespace {

// Upgrade growth factors by price band; where two bands meet the later one wins.
TEST(UpgradeBands, FactorByPriceAndColumn) {
  struct Case {
    float price;
    float a, b, c;
  } cases[] = {
      {1, 1.5f, 1.5f, 1.5f},           {100000, 1.5f, 1.5f, 1.5f},          {100001, 1.1f, 1.3f, 1.1f},
      {1000000, 1.1f, 1.3f, 1.1f},     {1000001, 1.05f, 1.1f, 1.05f},       {99999992, 1.05f, 1.1f, 1.05f},
      {100000000, 1.02f, 1.04f, 1.03f}, {149999984, 1.02f, 1.04f, 1.03f},   {150000000, 1.01f, 1.02f, 1.01f},
      {1e30f, 1.01f, 1.02f, 1.01f},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Strengthen::BandFactor(k.price, 0, 9), k.a) << "price " << k.price;
    EXPECT_EQ(Strengthen::BandFactor(k.price, 1, 9), k.b) << "price " << k.price;
    EXPECT_EQ(Strengthen::BandFactor(k.price, 2, 9), k.c) << "price " << k.price;
  }
  // No band covers these (just below the next whole price, or not a number): the stored factor stays.
  for (float p : {0.0f, 0.5f, -3.0f, 100000.5f, 1000000.5f, NAN}) EXPECT_EQ(Strengthen::BandFactor(p, 0, 9), 9.0f) << p;
}

}  // namespace
}  // namespace bombard
