#include "combat/Monster.h"

#include "combat/CombatTextManage.h"
#include "combat/ControlSwitch.h"
#include "combat/FeedbackCue.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "state/DataController.h"
#include "state/Rounding.h"
#include "state/Signals.h"

namespace bombard {

void Monster::Describe(platform::Describer<Monster>& d) {
  d.field("Hp_Bar", &Monster::Hp_Bar).required()
      .field("DieEffect", &Monster::DieEffect)
      .field("Hit", &Monster::Hit)
      .field("count", &Monster::count)
      .field("MonsterHp", &Monster::MonsterHp)
      .field("BossHp", &Monster::BossHp)
      .op("monster_HP", &Monster::monster_HP)
      .op("HitCount", &Monster::HitCount)
      .op("MosterRe", &Monster::MosterRe);
}

void Monster::Created() {
  monster_HP();
  // The first tick comes at once, so a new monster shows its own picture from its first frame.
  HitCount();
  scene().calls().Repeat(this, "HitCount", 1, 1);
}

void Monster::monster_HP() {
  DataController& dc = DataController::Instance();
  platform::Slider* bar = Hp_Bar && Hp_Bar->slider ? &*Hp_Bar->slider : nullptr;
  // An unknown stage leaves the bar as the template has it.
  if (dc.boss_Check() == BossCheck::kOrdinary) {
    const int n = ExactIndex(dc.Monster_Num(), int(MonsterHp.size()));
    if (n >= 0 && bar) {
      bar->SetMax(MonsterHp[n]);
      bar->SetValue(MonsterHp[n]);
    }
    dc.Monster_MaxCount(20);
  } else {
    const int n = ExactIndex(dc.Boss_Monster_Num(), int(BossHp.size()));
    if (n >= 0 && bar) {
      bar->SetMax(BossHp[n]);
      bar->SetValue(BossHp[n]);
    }
  }
}

void Monster::HitCount() { ++count; }

void Monster::MosterRe() {
  DataController& dc = DataController::Instance();
  if (dc.Monster_die() == MonsterDie::kLeave) {
    scene().Remove(&object());
    dc.Monster_die(MonsterDie::kNone);
  }
}

void Monster::Frame() {
  const bool hit_shown = count == 0;
  if (object().image) object().image->enabled = !hit_shown;
  SetShown(Hit, hit_shown);

  LeaveOnSignal(object());
}

void Monster::LeaveOnSignal(platform::GameObject& monster) {
  DataController& dc = DataController::Instance();
  platform::Scene& scene = *monster.scene();
  if (dc.Monster_die() == MonsterDie::kLeave) {
    if (scene.HasTag("monster")) scene.Remove(&monster);
    dc.Monster_die(MonsterDie::kNone);
  }
  if (dc.Monster_die() == MonsterDie::kBossCalled) {
    if (scene.HasTag("monster")) scene.Remove(&monster);
    if (CombatTextManage* hub = CombatTextManage::Instance()) hub->Boss();
    dc.Monster_die(MonsterDie::kNone);
  }
}

float Monster::BombDamage(float m) {
  // Single precision, left to right, as the damage number recomputes it.
  DataController& dc = DataController::Instance();
  const float damage = dc.Damage();
  const float base = damage + damage * dc.RelicDamage_x();
  const float fever = dc.Damage_x();
  const float fever_total = fever + fever * dc.RelicFeverDamage_x();
  float d = base * dc.BombDamage_x();
  d = d * fever_total;
  d = d * m;
  return d;
}

float Monster::DroneDamage(bool* critical) {
  // Single precision, in the order the drone's damage number recomputes it.
  DataController& dc = DataController::Instance();
  const float attack = dc.Drone_Attack();
  float e = attack + attack * dc.RelicDroneDamage_x();
  e = e * dc.Drone_Attack_X();
  const float chance = dc.Drone_Criticalper();
  const bool crit = dc.Drone_CriticalperRandomIndex() <= chance + chance * dc.RelicDroneCriticalper_x();
  if (crit) {
    const float c = dc.Drone_Critical();
    e = e * (c + c * dc.RelicDroneCritical_x());
  }
  if (critical) *critical = crit;
  return e;
}

void Monster::LowerHp(float damage) {
  if (!Hp_Bar || !Hp_Bar->slider) return;  // a monster without its bar takes no damage
  platform::Slider& bar = *Hp_Bar->slider;
  bar.SetValue(bar.value - RoundHalfEven(damage));
}

void Monster::Contact(const std::string& other_tag) {
  DataController& dc = DataController::Instance();
  CombatTextManage* hub = CombatTextManage::Instance();
  if (other_tag == "bomb") {
    if (hub) hub->BombSound();
    count = 0;
    dc.CriticalperRandom();
    const float r = dc.CriticalperRandomIndex();
    const float chance = dc.Criticalper();
    const bool critical = r <= chance + chance * dc.RelicCriticalper_x();
    LowerHp(BombDamage(critical ? dc.Critical() : dc.AD_Damage()));
    DeathCheck();
    if (hub) hub->DamageText();
  } else if (other_tag == "bullet") {
    dc.Drone_CriticalperRandom();
    LowerHp(DroneDamage());
    DeathCheck();
    if (hub) hub->Drone_DamageText();
  }
}

bool Monster::SendOlderMonstersAway() {
  // Monsters are found oldest first: every one before this one is older. One already going this
  // frame (killed by the same volley) still shows whom the request was for.
  bool any = false;
  for (platform::Behaviour* b : scene().FindAll(platform::TypeOf<Monster>())) {
    if (b == this) break;
    scene().Remove(&b->object());
    any = true;
  }
  return any;
}

void Monster::DeathCheck() {
  if (!Hp_Bar || !Hp_Bar->slider || Hp_Bar->slider->value > 0) return;
  DataController& dc = DataController::Instance();
  scene().Remove(&object());  // at the end of the frame; the rest still runs
  if (DieEffect) scene().Place(*DieEffect, object().WorldPosition(), object().WorldRotation());
  CueAt(scene(), platform::Feedback::Kill, &object());
  const float c = scene().random().Range(0, 1001);
  const float threshold = dc.Coin_Random();
  if (c >= threshold - threshold * dc.RelicCoin_x()) {
    if (CombatTextManage* hub = CombatTextManage::Instance()) hub->CoinStart();
  }
  // A leave request (2) still pending while an older monster stands was meant for that one: a map
  // was chosen, and the new map's monster fell to a bomb already in flight before the old one had
  // gone. The old monster goes now, as it was asked to, and this one's death is a kill like any
  // other: paid, counted, and followed by the stage's next monster.
  const float pending = dc.Monster_die();
  if (pending == MonsterDie::kLeave && SendOlderMonstersAway()) {
    dc.Monster_die(MonsterDie::kDied);
    return;
  }
  // A monster itself asked to leave (2: stage change or fight over, 4: boss called) dies as it
  // goes: its own frame step still handles that request. Reporting a kill instead would lose the
  // request: the boss would never come behind the covers, or a second monster would follow.
  if (pending != MonsterDie::kLeave && pending != MonsterDie::kBossCalled) dc.Monster_die(MonsterDie::kDied);
}

}  // namespace bombard
