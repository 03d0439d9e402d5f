#include "upgrades/LongClick_CriticalPer.h"

#include "platform/Scene.h"
#include "state/DataController.h"
#include "upgrades/Strengthen.h"

namespace bombard {

namespace {
constexpr double kFirstDelay = 0.5;
constexpr double kPeriod = 0.05;
}  // namespace

void LongClick_CriticalPer::Describe(platform::Describer<LongClick_CriticalPer>& d) {
  d.field("strengthen", &LongClick_CriticalPer::strengthen).required()
      .op("Down", &LongClick_CriticalPer::Down)
      .op("Up", &LongClick_CriticalPer::Up)
      .op("up", &LongClick_CriticalPer::up);
}

void LongClick_CriticalPer::Down() { scene().calls().Repeat(this, "up", kFirstDelay, kPeriod); }

void LongClick_CriticalPer::Up() { scene().calls().CancelAll(this); }

void LongClick_CriticalPer::up() {
  if (!strengthen) return;  // not wired to the upgrade screen
  // At the cap itself one more attempt goes through; past it a step only waits for the release.
  if (!(DataController::Instance().Criticalper() <= Strengthen::kChanceCap)) return;
  strengthen->CriticalperUp();
}

}  // namespace bombard
