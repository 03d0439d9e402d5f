#pragma once
// The run's timer: counts 30 seconds down on its bar and label, shows the running total, and ends
// the run through DungeonEntry when the time is out.
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace bombard {

class DungeonEntry;
class Damage_Spawn;

class DungeonTimer : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(DungeonTimer)

  static constexpr float kRunSeconds = 30;

  platform::GameObject* slider = nullptr;     // time left
  platform::GameObject* TimeText = nullptr;   // seconds left
  platform::GameObject* DamageText = nullptr; // the run's total so far
  DungeonEntry* entry = nullptr;
  Damage_Spawn* damage_Spawn = nullptr;     // moved to the dungeon's height when the run starts
  float time = kRunSeconds;

  // Full bar; the damage numbers start above the dungeon monster.
  void Created() override;
  // Counts down; at 0 ends the run and removes itself.
  void Frame() override;

 private:
  void Show();
};

}  // namespace bombard
