// The drone page's level table as shipped, against the rules that read it: the attack and interval
// texts are read as numbers, and the shown success chances are the chances the attempt applies.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/Game.h"
#include "state/GeneralText.h"
#include "upgrades/Airplane.h"

namespace bombard {
namespace {

std::vector<std::string> Column(const char* name) {
  std::ifstream in(content::AssetDir() + "/tables/drones.json");
  const auto t = nlohmann::json::parse(in, nullptr, false);
  EXPECT_FALSE(t.is_discarded());
  return t.at(name).get<std::vector<std::string>>();
}

TEST(DroneTables, EveryLevelTextReadsAsTheNumberItShows) {
  for (const char* column : {"Drone_effect1_Index", "Drone_effect2_Index"}) {
    const auto texts = Column(column);
    ASSERT_EQ(texts.size(), 10u) << column;
    const bool attack = std::string(column) == "Drone_effect1_Index";
    float last = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
      float v = 0;
      ASSERT_TRUE(Airplane::DecimalText(texts[i], &v)) << column << " row " << i << " \"" << texts[i] << "\"";
      EXPECT_GT(v, 0) << column << " row " << i;
      // Each level is worth its risk: more attack, a shorter interval.
      if (i > 0) EXPECT_TRUE(attack ? v > last : v < last) << column << " row " << i;
      last = v;
    }
  }
  EXPECT_EQ(Column("Drone_Name_Index").size(), 10u);
}

TEST(DroneTables, ShownChancesAreTheAppliedOnes) {
  const auto shown = Column("Drone_property_index");
  ASSERT_EQ(shown.size(), 10u);
  for (int level = 0; level < Airplane::kTopDroneLevel; ++level) {
    int successes = 0;
    for (int roll = 0; roll < 1000; ++roll) successes += Airplane::AttemptFails(level, roll) ? 0 : 1;
    EXPECT_EQ(shown[level], GeneralText(successes / 10.0f)) << "level " << level;
  }
}

TEST(DroneTables, DecimalTextTakesOnlyWholeNumbers) {
  float v = -1;
  for (const char* bad : {"", "x", "1.5배", " 2", "1e99", "nan"}) EXPECT_FALSE(Airplane::DecimalText(bad, &v)) << bad;
  EXPECT_EQ(v, -1);
  EXPECT_TRUE(Airplane::DecimalText("0.5", &v));
  EXPECT_EQ(v, 0.5f);
}

}  // namespace
}  // namespace bombard
