#pragma once
// The damage-number anchor: moved for every new monster to a per-stage height above or below the
// monster's place, so the numbers start where that monster's picture suits them.
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Template.h"

namespace bombard {

class Damage_Spawn : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(Damage_Spawn)

  // In a dungeon run the numbers start this far above the boss's place, whatever the stage.
  static constexpr float kDungeonOffset = -110;

  std::vector<platform::Template*> Monster;      // ordinary monster templates by stage
  std::vector<platform::Template*> BossMonster;  // boss templates by stage
  float Monster_count = 0;                       // the offset chosen by the last Position
  // Offsets by stage (positive: lower than the monster's place).
  std::vector<float> NumberOffset;
  std::vector<float> BossNumberOffset;

  bool WantsFrame() const override { return false; }

  // Chooses the offset for the monster now on the field and moves the anchor. After each placing.
  void Position();
};

}  // namespace bombard
