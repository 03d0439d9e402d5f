/*
 * Expands state/DataKeys.def through a macro into a constant table of name, type and default, then
 * holds that table to the names, types and defaults the game relies on. The tests look rows up by
 * name, so a renamed, missing or surplus key fails here rather than as a lost value in play. The
 * last test leaves the table and asks DataController::IsGameKey, which also accepts keys built
 * from a family prefix and an index, and keys stored directly.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "state/DataController.h"

namespace bombard {
namespace {

struct KeyRow {
  std::string_view name;
  std::string_view type;
  double defaultValue;
  bool defaultMatchesType;  // a Number default is a float literal, an Integer default an int one
};

// Must be defined before the include inside kKeys, where each entry becomes one initializer, ended
// by the trailing comma. The type check looks at the literal before the cast to double: 1.0f fits
// Number and 0 fits Integer, while a plain 1.0 is a double and fits neither.
#define BOMBARD_KEY(Name, Type, Default)                                                   \
  KeyRow{#Name, #Type, static_cast<double>(Default),                                      \
         std::string_view(#Type) == "Integer" ? std::is_same_v<decltype(Default), int>     \
                                              : std::is_same_v<decltype(Default), float>},
const KeyRow kKeys[] = {
#include "state/DataKeys.def"
};

const KeyRow* Find(std::string_view name) {
  for (const KeyRow& row : kKeys) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

TEST(DataKeys, EveryKeyOnceWithAKnownType) {
  EXPECT_EQ(std::size(kKeys), 184u);
  std::set<std::string_view> names;
  std::vector<std::string_view> integers;
  for (const KeyRow& row : kKeys) {
    EXPECT_TRUE(names.insert(row.name).second) << "duplicate key " << row.name;
    EXPECT_TRUE(row.type == "Number" || row.type == "Integer") << row.name << ": " << row.type;
    EXPECT_TRUE(row.defaultMatchesType) << row.name << ": default literal does not fit " << row.type;
    if (row.type == "Integer") integers.push_back(row.name);
  }
  // Vector equality also fixes the order, so Bomb_Num has to stand before Airplane_Num in the
  // list.
  EXPECT_EQ(integers, (std::vector<std::string_view>{"Bomb_Num", "Airplane_Num"}));
}

TEST(DataKeys, DefaultsOfAFreshInstall) {
  const struct {
    std::string_view name;
    float value;
  } defaults[] = {
      {"Gold", 0.0f}, {"Cash", 0.0f}, {"Coin", 0.0f}, {"Damage", 1.0f}, {"NextCritical", 2.01f},
      {"Atk_Speed", 0.5f}, {"Coin_Random", 990.0f}, {"Free", 300.0f}, {"Misson_PlayTime", 3600.0f},
      {"Misson_Hunt", 100.0f}, {"Drone_speed", 10.0f}, {"S_Damage", 1.5f}, {"Bomb_Num", 0.0f},
  };
  for (const auto& d : defaults) {
    const KeyRow* row = Find(d.name);
    ASSERT_NE(row, nullptr) << d.name;
    // 2.01f widened to double and narrowed back is the same float, so exact equality holds.
    EXPECT_EQ(static_cast<float>(row->defaultValue), d.value) << d.name;
  }
}

// Saves hold these spellings; a "corrected" name would lose the player's values.
TEST(DataKeys, IrregularSpellingsAndNumberedFamilies) {
  for (std::string_view name : {"Misson_Hunt", "BIg_Boss_Monster_Num", "Drone_speed", "boss_Check",
                                "last_AirPlane", "Next_Drone_Attack", "FeverupdateCheck"}) {
    EXPECT_NE(Find(name), nullptr) << name;
  }
  for (std::string_view name : {"Mission_Hunt", "Big_Boss_Monster_Num", "Boss_Check", "last_Airplane"}) {
    EXPECT_EQ(Find(name), nullptr) << name;
  }
  // Built keys ("Bomb" + n) must address the same values as the named properties.
  const struct {
    const char* prefix;
    int count;
  } families[] = {{"Bomb", 15}, {"Airplane", 10}, {"Relic", 24}, {"First_Boss", 30}};
  for (const auto& family : families) {
    // Runs one index past the family on purpose: Bomb0 to Bomb14 must exist and Bomb15 must not,
    // so a family that grows needs its count raised here.
    for (int n = 0; n <= family.count; ++n) {
      const std::string name = family.prefix + std::to_string(n);
      const KeyRow* row = Find(name);
      if (n == family.count) {
        EXPECT_EQ(row, nullptr) << name;
        continue;
      }
      ASSERT_NE(row, nullptr) << name;
      EXPECT_EQ(row->type, "Number") << name;
      EXPECT_EQ(row->defaultValue, 0.0) << name;
    }
  }
}

// What tools may name: the table, built family keys under any index the game can build, and the
// keys stored directly; nothing else.
TEST(DataKeys, TheKeysTheGameKnows) {
  for (const char* name : {"Gold", "boss_Check", "First_Boss35", "Bomb-1", "Relic2.5", "agree", "shop_buy_check0",
                           "shop_buy_check12"})
    EXPECT_TRUE(DataController::IsGameKey(name)) << name;
  // A family prefix needs a number after it, and shop_buy_check, unlike the families, takes no
  // negative one.
  for (const char* name : {"Gld", "Boss_Check", "Bomb", "Bombx", "Bomb-", "agreed", "shop_buy_check",
                           "shop_buy_check-1", "shop_buy_checkx", ""})
    EXPECT_FALSE(DataController::IsGameKey(name)) << name;
}

}  // namespace
}  // namespace bombard
