#pragma once
// A dungeon monster: no hit points; every bomb and bullet hit shows its number and adds its damage
// to the run's total Dungeon_Damage. Leaves on Monster_die 2 (and 4, which also calls the boss).
#include <cstdint>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Template.h"

namespace bombard {

class DungeonMonster : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(DungeonMonster)

  platform::Template* DieEffect = nullptr;  // an effect for the monster's end
  int32_t count = 0;

  // Leaving on Monster_die 2 or 4.
  void Frame() override;
  // Damage from a "bomb" or a "bullet", added to the run's total.
  void Contact(const std::string& other_tag) override;

  // Leaves if Monster_die is 2 (no caller in the game).
  void MosterRe();
  // Does nothing: a dungeon monster has no hit points.
  void monster_HP();
};

}  // namespace bombard
