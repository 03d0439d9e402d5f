#include "combat/BossTimer.h"

#include "combat/CombatTextManage.h"
#include "platform/engine/Scene.h"
#include "state/DataController.h"
#include "state/Signals.h"

namespace bombard {

void BossTimer::Describe(platform::Describer<BossTimer>& d) { d.field("slider", &BossTimer::slider).required(); }

void BossTimer::Created() {
  if (!slider || !slider->slider) return;  // a timer without its bar cannot count
  slider->slider->SetMax(kFightSeconds);
  slider->slider->SetValue(kFightSeconds);
}

void BossTimer::EndFight(bool restore_counter_text) {
  // Monster_die kLeave is handled by the boss, which is older than the ordinary monster placed here and
  // so acts first in the next frame.
  DataController& dc = DataController::Instance();
  dc.Monster_die(MonsterDie::kLeave);
  dc.boss_Check(BossCheck::kOrdinary);
  dc.Monster_Count(0);
  if (CombatTextManage* hub = CombatTextManage::Instance()) {
    hub->ReSpawn();
    if (restore_counter_text) hub->RE();
    hub->HideBattle();
  }
  scene().Remove(&object());
}

void BossTimer::Frame() {
  DataController& dc = DataController::Instance();
  // Without its bar the timer cannot run out, but a give-up or a win still ends the fight.
  if (slider && slider->slider) {
    platform::Slider& s = *slider->slider;
    s.SetValue(s.value - scene().DeltaTime());
    // A boss that died in this frame's physics has won, even if the time ran out as well: ending
    // the fight as lost would send the returning monster away with the boss, leaving the field empty.
    if (s.value <= 0 && dc.Monster_die() != MonsterDie::kDied) EndFight(true);
  }
  if (dc.Monster_die() == MonsterDie::kGaveUp) EndFight(false);
  if (dc.Monster_die() == MonsterDie::kDied) {
    scene().Remove(&object());
    if (CombatTextManage* hub = CombatTextManage::Instance()) hub->HideBattle();
  }
}

}  // namespace bombard
