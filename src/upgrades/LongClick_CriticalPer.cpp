/*
 * Repeats the critical chance upgrade while its control is held, with Down scheduling the
 * registered operation "up" and Up cancelling it.
 */
#include "upgrades/LongClick_CriticalPer.h"

#include "state/DataController.h"
#include "upgrades/HoldRepeat.h"
#include "upgrades/Strengthen.h"

namespace bombard {

void LongClick_CriticalPer::Describe(platform::Describer<LongClick_CriticalPer>& d) {
  d.field("strengthen", &LongClick_CriticalPer::strengthen).required()
      .op("Down", &LongClick_CriticalPer::Down)
      .op("Up", &LongClick_CriticalPer::Up)
      .op("up", &LongClick_CriticalPer::up);
}

void LongClick_CriticalPer::Down() { HoldRepeat::Start(*this, "up"); }

void LongClick_CriticalPer::Up() { HoldRepeat::Stop(*this); }

void LongClick_CriticalPer::up() {
  // The chance is read afresh on each step, so a hold that carries it past 100 stops buying before
  // the release.
  HoldRepeat::Step(*this, "up", strengthen, &Strengthen::CriticalperUp, DataController::Instance().Criticalper(),
                   Strengthen::kChanceCap);
}

}  // namespace bombard
