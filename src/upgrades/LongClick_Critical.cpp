#include "upgrades/LongClick_Critical.h"

#include "platform/Scene.h"
#include "upgrades/Strengthen.h"

namespace bombard {

namespace {
constexpr double kFirstDelay = 0.5;
constexpr double kPeriod = 0.05;
}  // namespace

void LongClick_Critical::Describe(platform::Describer<LongClick_Critical>& d) {
  d.field("strengthen", &LongClick_Critical::strengthen).required()
      .op("Down", &LongClick_Critical::Down)
      .op("Up", &LongClick_Critical::Up)
      .op("up", &LongClick_Critical::up);
}

void LongClick_Critical::Down() { scene().calls().Repeat(this, "up", kFirstDelay, kPeriod); }

void LongClick_Critical::Up() { scene().calls().CancelAll(this); }

void LongClick_Critical::up() {
  if (!strengthen) return;  // not wired to the upgrade screen
  strengthen->CriticalUp();
}

}  // namespace bombard
