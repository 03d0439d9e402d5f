#include "upgrades/LongClick_Damage.h"

#include "platform/Scene.h"
#include "upgrades/Strengthen.h"

namespace bombard {

namespace {
constexpr double kFirstDelay = 0.5;
constexpr double kPeriod = 0.05;
}  // namespace

void LongClick_Damage::Describe(platform::Describer<LongClick_Damage>& d) {
  d.field("strengthen", &LongClick_Damage::strengthen).required()
      .op("Down", &LongClick_Damage::Down)
      .op("Up", &LongClick_Damage::Up)
      .op("up", &LongClick_Damage::up);
}

void LongClick_Damage::Down() { scene().calls().Repeat(this, "up", kFirstDelay, kPeriod); }

void LongClick_Damage::Up() { scene().calls().CancelAll(this); }

void LongClick_Damage::up() {
  if (!strengthen) return;  // not wired to the upgrade screen
  strengthen->DamageUp();
}

}  // namespace bombard
