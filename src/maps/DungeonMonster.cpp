/*
 * Turns hits into a running score rather than lost health: Contact has the number shown, works out
 * the damage with Monster's shared formulas and adds it to Dungeon_Damage in DataController, where
 * the total outlasts this object. Frame leaves departure to Monster::LeaveOnSignal.
 */
#include "maps/DungeonMonster.h"

#include "combat/CombatTextManage.h"
#include "combat/Monster.h"
#include "platform/engine/Scene.h"
#include "state/DataController.h"
#include "state/Rounding.h"
#include "state/Signals.h"

namespace bombard {

void DungeonMonster::Describe(platform::Describer<DungeonMonster>& d) {
  d.field("DieEffect", &DungeonMonster::DieEffect)
      .field("count", &DungeonMonster::count)
      .op("MosterRe", &DungeonMonster::MosterRe)
      .op("monster_HP", &DungeonMonster::monster_HP);
}

void DungeonMonster::MosterRe() {
  DataController& dc = DataController::Instance();
  // Clears the signal after acting on it, so it isn't acted on again; value 4 is left alone here.
  if (dc.Monster_die() == MonsterDie::kLeave) {
    scene().Remove(&object());
    dc.Monster_die(MonsterDie::kNone);
  }
}

void DungeonMonster::monster_HP() {}

void DungeonMonster::Frame() { Monster::LeaveOnSignal(object()); }

void DungeonMonster::Contact(const std::string& other_tag) {
  DataController& dc = DataController::Instance();
  CombatTextManage* hub = CombatTextManage::Instance();
  if (other_tag == "bomb") {
    if (hub) hub->BombSound();
    dc.CriticalperRandom();
    if (hub) hub->DamageText();
    const float chance = dc.Criticalper();
    // The relic scales the chance rather than adding to it: chance 10 with relic 0.5 makes the
    // threshold 15, and a roll of exactly 15 is critical.
    const bool critical = dc.CriticalperRandomIndex() <= chance + chance * dc.RelicCriticalper_x();
    dc.Dungeon_Damage(dc.Dungeon_Damage() + RoundHalfEven(Monster::BombDamage(critical ? dc.Critical() : dc.AD_Damage())));
  } else if (other_tag == "bullet") {
    dc.Drone_CriticalperRandom();
    if (hub) hub->Drone_DamageText();
    dc.Dungeon_Damage(dc.Dungeon_Damage() + RoundHalfEven(Monster::DroneDamage()));
  }
}

}  // namespace bombard
