#include "maps/Dungeon.h"

#include "combat/CombatTextManage.h"
#include "combat/ControlSwitch.h"
#include "platform/engine/Scene.h"
#include "state/DataController.h"
#include "state/Rounding.h"
#include "state/Signals.h"
#include "upgrades/Airplane.h"

namespace bombard {

namespace {
// Missing components count as 1, so an empty list gives (1, 1, 1) and a list holding only 2 gives
// (2, 1, 1).
platform::Vec3 AsScale(const std::vector<float>& v) {
  return {v.size() > 0 ? v[0] : 1, v.size() > 1 ? v[1] : 1, v.size() > 2 ? v[2] : 1};
}
}  // namespace

void Dungeon::Describe(platform::Describer<Dungeon>& d) {
  d.field("MonsterMap", &Dungeon::MonsterMap)
      .field("MonsterIcon", &Dungeon::MonsterIcon)
      .field("Bosang1", &Dungeon::Bosang1)
      .field("Bosang2", &Dungeon::Bosang2)
      .field("Bosang3", &Dungeon::Bosang3)
      .field("MonsterNum", &Dungeon::MonsterNum)
      .field("DungeonMonster", &Dungeon::DungeonMonster)
      .field("DungeonBackground", &Dungeon::DungeonBackground)
      .field("Monster_Spawn", &Dungeon::Monster_Spawn)
      .field("airplane", &Dungeon::airplane)
      .field("count", &Dungeon::count)
      .field("hi", &Dungeon::hi)
      .field("hi2", &Dungeon::hi2)
      .field("DungeonLock", &Dungeon::DungeonLock)
      .field("menuOff1", &Dungeon::menuOff1)
      .field("menuOff2", &Dungeon::menuOff2)
      .field("Timer", &Dungeon::Timer)
      .field("Timer_spawn", &Dungeon::Timer_spawn)
      .field("Chooser", &Dungeon::Chooser)
      .op("next", &Dungeon::next)
      .op("Choice", &Dungeon::Choice)
      .op("Entrance", &Dungeon::Entrance)
      .op("EndDungeon", &Dungeon::EndDungeon);
}

// Runs when the screen is created, before any entrance, so the ordinary monster is already sent
// off while the player is still choosing.
void Dungeon::Created() {
  DataController& dc = DataController::Instance();
  dc.Dungeon_start(0);
  dc.Monster_die(MonsterDie::kLeave);
}

void Dungeon::next(int32_t what) {
  if (what != 0) {
    // Stops at the last index, 3 for four monsters, without wrapping round. Returning here also
    // skips Choice, so the pictures stay as they are.
    if (count == kMonsters - 1) return;
    ++count;
  } else {
    if (count == 0) return;
    --count;
  }
  Choice(count);
}

// Hides everything in all five lists before showing one entry of each, so it need not know which
// monster was in view before.
void Dungeon::Choice(int32_t what) {
  for (auto* list : {&MonsterIcon, &MonsterMap, &Bosang1, &Bosang2, &Bosang3}) {
    for (platform::GameObject* o : *list) SetShown(o, false);
    SetShown(ControlAt(*list, what), true);
  }
  MonsterNum = what;
}

// Looked up afresh at each call from the current Airplane_Num. It is null without an airplane, and
// both callers then skip the scaling.
platform::GameObject* Dungeon::FlyingAirplane() const {
  return airplane ? ControlAt(airplane->Airplane_, DataController::Instance().Airplane_Num()) : nullptr;
}

void Dungeon::Entrance() {
  DataController& dc = DataController::Instance();
  // A second entrance during a run would place a second monster and timer and save the shrunken
  // scale as the airplane's own, leaving it shrunk for good.
  if (dc.boss_Check() == BossCheck::kDungeon) return;
  // A boss called while the screen was open keeps its fight: a run over it would end it unpaid.
  if (dc.boss_Check() != BossCheck::kOrdinary) {
    HubNotify(kNoEntryInBossFight);
    return;
  }
  platform::Template* monster = MonsterNum >= 0 && MonsterNum < int32_t(DungeonMonster.size()) ? DungeonMonster[MonsterNum] : nullptr;
  if (monster) scene().Place(*monster, Monster_Spawn);
  if (platform::GameObject* plane = FlyingAirplane()) {
    hi2 = {plane->local_scale.x, plane->local_scale.y, plane->local_scale.z};
    plane->local_scale = {0.8f, 0.6f, 0};
    shrunk_ = DataController::Instance().Airplane_Num();
  }
  dc.boss_Check(BossCheck::kDungeon);
  SetShown(DungeonBackground, true);
  dc.Dungeon_start(1);
  SetShown(DungeonLock, true);
  SetShown(menuOff1, false);
  SetShown(menuOff2, false);
  if (Timer) scene().Place(*Timer, Timer_spawn);
  // Every run counts from 0, also after a run cut off by closing the game.
  dc.Dungeon_Damage(0);
  SetShown(Chooser, false);
}

void Dungeon::EndDungeon() {
  DataController& dc = DataController::Instance();
  if (MonsterNum >= 0 && MonsterNum < int32_t(DungeonMonster.size()) && DungeonMonster[MonsterNum])
    DungeonMonster[MonsterNum]->root()->local_scale = AsScale(hi);
  if (hi2.size() == 3) {
    if (platform::GameObject* plane = FlyingAirplane()) plane->local_scale = AsScale(hi2);
    // A fever that started or ended during the run put another airplane in the air: the one shrunk
    // at the entrance gets its scale back too, or it would fly shrunk for the rest of the game.
    if (airplane && shrunk_ >= 0)
      if (platform::GameObject* plane = ControlAt(airplane->Airplane_, shrunk_)) plane->local_scale = AsScale(hi2);
  }
  shrunk_ = -1;
  SetShown(DungeonBackground, false);
  dc.boss_Check(BossCheck::kOrdinary);
  dc.Dungeon_Damage(0);
  SetShown(DungeonLock, false);
  SetShown(menuOff1, true);
  SetShown(menuOff2, true);
  scene().Remove(&object());
}

}  // namespace bombard
