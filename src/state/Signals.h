#pragma once
// The values of the two stored combat signals that objects of the game scene poll each frame. They
// are stored as numbers (keys "Monster_die" and "boss_Check" in DataKeys.def); the values here are
// the stored ones and must not change, since saves hold them.
namespace bombard {

// `Monster_die`: what the monster on the field must do next, and what the stage director owes.
struct MonsterDie {
  static constexpr float kNone = 0;        // nothing pending: a monster is alive or on its way
  static constexpr float kDied = 1;        // the monster just died; its rewards are pending
  static constexpr float kLeave = 2;       // the monster on the field must remove itself
  static constexpr float kGaveUp = 3;      // the player gave up the boss fight
  static constexpr float kBossCalled = 4;  // the boss was called while a monster is on the field
};

// `boss_Check`: the field's mode.
struct BossCheck {
  static constexpr float kOrdinary = 0;   // monsters from the stage table, kills count to the boss
  static constexpr float kBossFight = 1;  // the boss of Boss_Monster_Num is on the field
  static constexpr float kDungeon = 2;    // a dungeon run
};

}  // namespace bombard
