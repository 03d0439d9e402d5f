#include "upgrades/LongClick_Fever.h"

#include "platform/Scene.h"
#include "state/DataController.h"
#include "upgrades/Strengthen.h"

namespace bombard {

namespace {
constexpr double kFirstDelay = 0.5;
constexpr double kPeriod = 0.05;
}  // namespace

void LongClick_Fever::Describe(platform::Describer<LongClick_Fever>& d) {
  d.field("strengthen", &LongClick_Fever::strengthen).required()
      .op("Down", &LongClick_Fever::Down)
      .op("Up", &LongClick_Fever::Up)
      .op("up", &LongClick_Fever::up)
      .op("DroneDown", &LongClick_Fever::DroneDown)
      .op("DroneUp", &LongClick_Fever::DroneUp)
      .op("Droneup", &LongClick_Fever::Droneup)
      .op("Drone_crticalDown", &LongClick_Fever::Drone_crticalDown)
      .op("Drone_crticalUp", &LongClick_Fever::Drone_crticalUp)
      .op("Drone_crticalup", &LongClick_Fever::Drone_crticalup)
      .op("Drone_crticalPerDown", &LongClick_Fever::Drone_crticalPerDown)
      .op("Drone_crticalPerUp", &LongClick_Fever::Drone_crticalPerUp)
      .op("Drone_crticalPerup", &LongClick_Fever::Drone_crticalPerup);
}

void LongClick_Fever::Down() { scene().calls().Repeat(this, "up", kFirstDelay, kPeriod); }
void LongClick_Fever::DroneDown() { scene().calls().Repeat(this, "Droneup", kFirstDelay, kPeriod); }
void LongClick_Fever::Drone_crticalDown() { scene().calls().Repeat(this, "Drone_crticalup", kFirstDelay, kPeriod); }
void LongClick_Fever::Drone_crticalPerDown() {
  scene().calls().Repeat(this, "Drone_crticalPerup", kFirstDelay, kPeriod);
}

// The four controls share one release: it cancels every pending call of this object.
void LongClick_Fever::Up() { scene().calls().CancelAll(this); }
void LongClick_Fever::DroneUp() { scene().calls().CancelAll(this); }
void LongClick_Fever::Drone_crticalUp() { scene().calls().CancelAll(this); }
void LongClick_Fever::Drone_crticalPerUp() { scene().calls().CancelAll(this); }

// The capped lines let one attempt through at the cap itself; past it a step only waits for the release.
void LongClick_Fever::up() {
  if (!strengthen) return;  // not wired to the upgrade screen
  if (!(DataController::Instance().FeverLevel() <= Strengthen::kFeverCap)) return;
  strengthen->FeverUp();
}

void LongClick_Fever::Droneup() {
  if (strengthen) strengthen->DroneUp();
}

void LongClick_Fever::Drone_crticalup() {
  if (strengthen) strengthen->Drone_CriticalUp();
}

void LongClick_Fever::Drone_crticalPerup() {
  if (!strengthen) return;
  if (!(DataController::Instance().Drone_Criticalper() <= Strengthen::kChanceCap)) return;
  strengthen->Drone_CriticalperUp();
}

}  // namespace bombard
