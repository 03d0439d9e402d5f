// The dungeon's reward rule and its table as shipped: what a run total pays, and the reward pictures
// of the dungeon screen showing the kind each row pays.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "content/Game.h"
#include "maps/DungeonEntry.h"

namespace bombard {
namespace {

nlohmann::json Load(const std::string& path) {
  std::ifstream in(content::AssetDir() + "/" + path);
  auto j = nlohmann::json::parse(in, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << path;
  return j;
}

TEST(DungeonReward, WholeMonstersPayGoldByKillGoldAndTheOtherKindsCountPartsUpToTheirCap) {
  struct Case {
    const char* kind;
    float rate, cap, damage, hp, gold, paid;
  } cases[] = {
      {"Gold", 3, 0, 305, 10, 80, 30 * 80 * 3},  // 30 whole monsters
      {"Gold", 1, 0, 9.99f, 10, 80, 0},         // less than one monster pays nothing
      {"Cash", 0.2f, 20, 305, 10, 80, 6},
      {"Cash", 0.2f, 20, 1e30f, 10, 80, 20},  // capped
      {"Cash", 150, 150, 9.9f, 10, 80, 148},  // short of one monster: its part, floor(0.99 x 150)
      {"Coin", 0.1f, 10, 25, 10, 80, 0},      // floor(2 x 0.1)
      {"Drone_Defense", 0.02f, 2, 5000, 10, 80, 2},
      {"Gold", 1, 0, 100, 0, 80, 0},       // a stage without hit points pays nothing
      {"Cash", 0.2f, 20, -50, 10, 80, 0},  // nor a negative total
  };
  for (const Case& c : cases)
    EXPECT_EQ(DungeonEntry::RewardAmount(c.kind, c.rate, c.cap, c.damage, c.hp, c.gold), c.paid)
        << c.kind << " " << c.damage << "/" << c.hp;
}

TEST(DungeonReward, EachRewardPictureShowsTheKindItsRowPays) {
  const auto table = Load("tables/dungeon.json");
  const auto kinds = table.at("RewardKind").get<std::vector<std::string>>();
  ASSERT_EQ(kinds.size(), 12u);
  ASSERT_EQ(table.at("RewardRate").size(), 12u);
  ASSERT_EQ(table.at("RewardCap").size(), 12u);
  const auto templates = Load("scenes/templates/dungeon.json");
  const nlohmann::json* panel = nullptr;
  for (const auto& t : templates)
    if (t.at("name") == "DungeonScreen") panel = &t.at("children").at(0);
  ASSERT_TRUE(panel);
  int found = 0;
  for (const auto& n : panel->at("children")) {
    const std::string name = n.at("name");
    for (int m = 0; m < 4; ++m)
      for (int k = 0; k < 3; ++k)
        if (name == "Reward" + std::to_string(k + 1) + "_" + std::to_string(m)) {
          ++found;
          EXPECT_EQ(n.at("image").at("picture"), DungeonEntry::KindPicture(kinds[m * 3 + k])) << name;
        }
  }
  EXPECT_EQ(found, 12);
}

// The reward table of the developers' guide says what the shipped table pays: kind, rate and cap of
// every row, in the table's order (gold has no cap).
TEST(DungeonReward, TheGuidesTableStatesTheShippedRatesAndCaps) {
  const auto table = Load("tables/dungeon.json");
  const auto kinds = table.at("RewardKind").get<std::vector<std::string>>();
  const auto rates = table.at("RewardRate").get<std::vector<float>>();
  const auto caps = table.at("RewardCap").get<std::vector<float>>();
  std::ifstream in(content::AssetDir() + "/../docs/drone-and-dungeon.md");
  ASSERT_TRUE(in) << "docs/drone-and-dungeon.md";
  std::stringstream text;
  text << in.rdbuf();
  const std::string doc = text.str();
  const size_t head = doc.find("| Dungeon monster | First | Second | Third |");
  ASSERT_NE(head, std::string::npos);
  const std::map<std::string, std::string> kind_of = {
      {"gold", "Gold"}, {"rusty coins", "Coin"}, {"crystals", "Cash"}, {"protection tickets", "Drone_Defense"}};
  const std::regex cell(R"(^\s*([a-z ]+?),\s*(?:rate\s+)?([0-9.]+)(?:,\s*at most\s+([0-9]+))?\s*$)");
  std::istringstream lines(doc.substr(head));
  std::string line;
  std::getline(lines, line);  // the head
  std::getline(lines, line);  // the rule under it
  size_t row = 0;
  while (std::getline(lines, line) && line.rfind("|", 0) == 0) {
    std::vector<std::string> cells;
    std::stringstream split(line.substr(1));
    for (std::string c; std::getline(split, c, '|');) cells.push_back(c);
    ASSERT_EQ(cells.size(), 4u) << line;
    for (size_t k = 1; k < 4; ++k, ++row) {
      std::smatch m;
      ASSERT_TRUE(std::regex_match(cells[k], m, cell)) << cells[k];
      ASSERT_LT(row, kinds.size()) << line;
      ASSERT_TRUE(kind_of.count(m[1].str())) << cells[k];
      EXPECT_EQ(kind_of.at(m[1].str()), kinds[row]) << line;
      EXPECT_FLOAT_EQ(std::stof(m[2].str()), rates[row]) << line;
      EXPECT_FLOAT_EQ(m[3].matched ? std::stof(m[3].str()) : 0.0f, caps[row]) << line;
    }
  }
  EXPECT_EQ(row, kinds.size());
}

}  // namespace
}  // namespace bombard
