/*
 * Repeats the critical damage upgrade while its control is held: Down schedules the operation "up"
 * that Describe registers, Up cancels it, and with no cap the steps run on until the release.
 */
#include "upgrades/LongClick_Critical.h"

#include "upgrades/HoldRepeat.h"
#include "upgrades/Strengthen.h"

namespace bombard {

void LongClick_Critical::Describe(platform::Describer<LongClick_Critical>& d) {
  d.field("strengthen", &LongClick_Critical::strengthen).required()
      .op("Down", &LongClick_Critical::Down)
      .op("Up", &LongClick_Critical::Up)
      .op("up", &LongClick_Critical::up);
}

void LongClick_Critical::Down() { HoldRepeat::Start(*this, "up"); }

void LongClick_Critical::Up() { HoldRepeat::Stop(*this); }

void LongClick_Critical::up() { HoldRepeat::Step(*this, "up", strengthen, &Strengthen::CriticalUp); }

}  // namespace bombard
