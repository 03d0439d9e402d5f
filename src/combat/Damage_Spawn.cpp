/*
 * Puts the damage-number anchor at the place of the current monster's template, shifted down by an
 * offset. Position reads the field mode and stage from DataController, settles the offset first,
 * then finds the template and writes the anchor's local position. It starts from the template
 * rather than the anchor's last place, so repeated calls do not add up.
 */
#include "combat/Damage_Spawn.h"

#include "platform/engine/GameObject.h"
#include "state/DataController.h"
#include "state/Rounding.h"
#include "state/Signals.h"

namespace bombard {

void Damage_Spawn::Describe(platform::Describer<Damage_Spawn>& d) {
  d.field("Monster", &Damage_Spawn::Monster)
      .field("BossMonster", &Damage_Spawn::BossMonster).same_length_as("Monster")
      .field("Monster_count", &Damage_Spawn::Monster_count)
      .field("NumberOffset", &Damage_Spawn::NumberOffset).same_length_as("Monster")
      .field("BossNumberOffset", &Damage_Spawn::BossNumberOffset).same_length_as("Monster")
      .op("Position", &Damage_Spawn::Position);
}

void Damage_Spawn::Position() {
  DataController& dc = DataController::Instance();
  const float mode = dc.boss_Check();
  // A stage outside the tables matches no row: the offset stays as it was.
  if (mode == BossCheck::kOrdinary) {
    const int n = TableIndex(dc.Monster_Num(), int(NumberOffset.size()));
    if (n >= 0) Monster_count = NumberOffset[n];
  } else if (mode == BossCheck::kBossFight) {
    const int n = TableIndex(dc.Boss_Monster_Num(), int(BossNumberOffset.size()));
    if (n >= 0) Monster_count = BossNumberOffset[n];
  } else {
    Monster_count = kDungeonOffset;
  }
  // A dungeon run shares the boss templates and Boss_Monster_Num with the boss fight; only its
  // offset ignores the stage.
  const std::vector<platform::Template*>& list = mode == BossCheck::kOrdinary ? Monster : BossMonster;
  const int t = TableIndex(mode == BossCheck::kOrdinary ? dc.Monster_Num() : dc.Boss_Monster_Num(), int(list.size()));
  if (t < 0 || !list[t]) return;  // no template for that stage: the anchor stays where it is
  // With a template at y 300, an offset of 40 gives 260, and the dungeon's -110 gives 410.
  object().local_position = list[t]->root()->local_position - platform::Vec3{0, Monster_count, 0};
}

}  // namespace bombard
