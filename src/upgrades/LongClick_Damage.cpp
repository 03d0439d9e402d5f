/*
 * Repeats the bomb damage upgrade while its control is held; Down passes the name "up" that
 * Describe registers, so both strings must change together, and no cap stops the attempts.
 */
#include "upgrades/LongClick_Damage.h"

#include "upgrades/HoldRepeat.h"
#include "upgrades/Strengthen.h"

namespace bombard {

void LongClick_Damage::Describe(platform::Describer<LongClick_Damage>& d) {
  d.field("strengthen", &LongClick_Damage::strengthen).required()
      .op("Down", &LongClick_Damage::Down)
      .op("Up", &LongClick_Damage::Up)
      .op("up", &LongClick_Damage::up);
}

void LongClick_Damage::Down() { HoldRepeat::Start(*this, "up"); }

void LongClick_Damage::Up() { HoldRepeat::Stop(*this); }

void LongClick_Damage::up() { HoldRepeat::Step(*this, "up", strengthen, &Strengthen::DamageUp); }

}  // namespace bombard
