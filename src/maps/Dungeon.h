#pragma once
// The dungeon screen: pages through the four dungeon monsters and enters a run against the one
// shown. A run clears the field, places the dungeon monster and the run's timer, shrinks the flying
// airplane, shows the dungeon background and locks the menus; ending it undoes all of that and
// removes the screen. Placed as a copy each time it opens (by DungeonEntry).
#include <cstdint>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"

namespace bombard {

class Airplane;

class Dungeon : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(Dungeon)

  static constexpr int32_t kMonsters = 4;
  static constexpr const char* kNoEntryInBossFight = "보스전 중에는 던전에 들어갈 수 없습니다.";

  std::vector<platform::GameObject*> MonsterMap;   // map picture per dungeon monster
  std::vector<platform::GameObject*> MonsterIcon;  // picture per dungeon monster
  std::vector<platform::GameObject*> Bosang1, Bosang2, Bosang3;  // reward pictures per dungeon monster
  int32_t MonsterNum = 0;                          // the monster shown and entered
  std::vector<platform::Template*> DungeonMonster;  // the four dungeon monsters
  platform::GameObject* DungeonBackground = nullptr;
  platform::GameObject* Monster_Spawn = nullptr;
  Airplane* airplane = nullptr;                    // gives the airplane objects
  int32_t count = 0;                               // page of the paging arrows, 0..3
  std::vector<float> hi;                           // scale given back to the entered template (x, y, z)
  std::vector<float> hi2;                          // the flying airplane's scale saved at the entrance
  platform::GameObject* DungeonLock = nullptr;
  platform::GameObject* menuOff1 = nullptr;
  platform::GameObject* menuOff2 = nullptr;
  platform::Template* Timer = nullptr;
  platform::GameObject* Timer_spawn = nullptr;
  // The screen's own choosing panel, put away while the run is fought on the field.
  platform::GameObject* Chooser = nullptr;

  bool WantsFrame() const override { return false; }
  // Clears the field: the monster on it leaves without reward.
  void Created() override;

  // Paging arrows: 0 back, anything else forward, over the four monsters.
  void next(int32_t what);
  // Shows dungeon monster `what` with its pictures and makes it the one to enter.
  void Choice(int32_t what);
  // Starts a run against the monster shown; does nothing while a run is going.
  void Entrance();
  // Ends the run: airplane, background and menus as before, total cleared, the screen removed.
  void EndDungeon();

 private:
  platform::GameObject* FlyingAirplane() const;
  // The airplane shrunk at the entrance (its Airplane_Num), which may no longer be the one flying
  // at the end; -1 outside a run.
  int32_t shrunk_ = -1;
};

}  // namespace bombard
