#pragma once
// The frame around the dungeon screen: opens it from the menus (a fresh copy each time), leaves it
// without entering, and ends a run when its time is out: pays the run's reward once, shows the
// result, sends the dungeon monster away and brings the stage's ordinary monster back.
//
// Reward rule: the run's total Dungeon_Damage is worth N = floor(total / MonsterHp[map]) ordinary
// monsters of the newest open map (boss_Clear, held to the table), whichever map is being played.
// Each dungeon monster pays three rewards (row 3 * monster + k of the reward table): gold as
// N * KillGold[map] * rate, the other kinds as floor(N * rate) up to the row's cap (0: none).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Template.h"

namespace bombard {

class Dungeon;
class MonsterSpawn;
class UIManager;

class DungeonEntry : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(DungeonEntry)

  static constexpr int32_t kRewards = 3;  // per dungeon monster

  platform::Template* DungeonScreen = nullptr;  // the dungeon screen, placed on Open
  platform::GameObject* Menu = nullptr;         // where the screen is placed
  UIManager* uIManager = nullptr;               // closes the menu screens under it
  MonsterSpawn* monsterSpawn = nullptr;         // brings the ordinary monster back
  platform::GameObject* Result = nullptr;       // result panel after a run
  platform::GameObject* ResultDamage = nullptr;
  platform::GameObject* ResultWorth = nullptr;
  std::vector<platform::GameObject*> ResultReward;  // one line per reward
  std::vector<platform::GameObject*> ResultIcon;
  // Reward table, kRewards rows per dungeon monster: "Gold", "Coin", "Cash" or "Drone_Defense".
  std::vector<std::string> RewardKind;
  std::vector<float> RewardRate;
  std::vector<float> RewardCap;
  std::vector<float> MonsterHp;  // by stage
  std::vector<float> KillGold;   // by stage
  std::vector<float> Paid;       // what the last run paid, one entry per reward (for the panel and tests)

  // While the screen is open and no run is going, a menu screen opened from the menu bar leaves it.
  void Frame() override;

  // Places the dungeon screen when none is open, over the menus; not during a boss fight or while a
  // kill is being paid.
  void Open();
  // Leaves the open screen without entering and brings the stage's monster back; not during a run.
  void Close();
  // The run's time is out: pays, shows the result and ends the run. Nothing outside a run.
  void Finish();
  // Hides the result panel.
  void ResultClose();

  // What one reward row pays for a run total of `damage` on a stage with the given numbers.
  static float RewardAmount(const std::string& kind, float rate, float cap, float damage, float hp, float kill_gold);
  // The picture and the Korean name of a reward kind.
  static const char* KindPicture(const std::string& kind);
  static const char* KindName(const std::string& kind);

 private:
  void Pay(const std::string& kind, float amount);
  void Leave();
  platform::LiveRef<Dungeon> open_;  // the copy placed by Open, while it lives
};

}  // namespace bombard
