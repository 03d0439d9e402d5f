/*
 * Offers a jump to the newest open map while the result panel shows. Frame keeps clears_ equal to
 * boss_Clear until the panel appears, then compares against that frozen value; Go hands the move
 * to Battle.
 */
#include "maps/NextHunt.h"

#include "combat/ControlSwitch.h"
#include "maps/Battle.h"
#include "state/DataController.h"

namespace bombard {

void NextHunt::Describe(platform::Describer<NextHunt>& d) {
  d.field("battle", &NextHunt::battle).required()
      .field("Result", &NextHunt::Result).required()
      .field("Next", &NextHunt::Next)
      .op("Go", &NextHunt::Go);
}

void NextHunt::Created() { clears_ = DataController::Instance().boss_Clear(); }

void NextHunt::Frame() {
  auto& dc = DataController::Instance();
  if (!Result->visible()) {
    clears_ = dc.boss_Clear();
    return;
  }
  const int32_t newest = Battle::LastOpen(dc.boss_Clear(), int32_t(battle->Icon.size()));
  // With clears_ at 3, a boss_Clear of 4 passes the first test; if it is still 3, nothing is
  // offered.
  const bool offered = dc.boss_Clear() > clears_ && dc.Monster_Num() < float(newest);
  if (Next && Next->active_self() != offered) SetShown(Next, offered);
}

void NextHunt::Go() {
  const int32_t newest = Battle::LastOpen(DataController::Instance().boss_Clear(), int32_t(battle->Icon.size()));
  if (newest < 0) return;
  battle->Speed();
  battle->Select_Monster(newest);
}

}  // namespace bombard
