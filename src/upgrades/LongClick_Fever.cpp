/*
 * Drives four upgrade lines from one object. Each press schedules its own line's step by name, and
 * each step makes one attempt on the shared upgrade screen. Repeats are cancelled by object and
 * not by line, so lines held together run side by side until the first release. Fever and drone
 * critical chance read their value from the store on each step and pass a cap; the other two have
 * none.
 */
#include "upgrades/LongClick_Fever.h"

#include "state/DataController.h"
#include "upgrades/HoldRepeat.h"
#include "upgrades/Strengthen.h"

namespace bombard {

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

void LongClick_Fever::Down() { HoldRepeat::Start(*this, "up"); }
// The string must equal the name in Describe, down to the capitals: "Droneup" is the timed step,
// while "DroneUp" is the release and would cancel the repeat.
void LongClick_Fever::DroneDown() { HoldRepeat::Start(*this, "Droneup"); }
void LongClick_Fever::Drone_crticalDown() { HoldRepeat::Start(*this, "Drone_crticalup"); }
void LongClick_Fever::Drone_crticalPerDown() { HoldRepeat::Start(*this, "Drone_crticalPerup"); }

// The four controls share one release: it ends every repeat of this object.
void LongClick_Fever::Up() { HoldRepeat::Stop(*this); }
void LongClick_Fever::DroneUp() { HoldRepeat::Stop(*this); }
void LongClick_Fever::Drone_crticalUp() { HoldRepeat::Stop(*this); }
void LongClick_Fever::Drone_crticalPerUp() { HoldRepeat::Stop(*this); }

void LongClick_Fever::up() {
  // The cap is on the level, not on the seconds gained: 950 still passes, 951 does not.
  HoldRepeat::Step(*this, "up", strengthen, &Strengthen::FeverUp, DataController::Instance().FeverLevel(),
                   Strengthen::kFeverCap);
}

void LongClick_Fever::Droneup() { HoldRepeat::Step(*this, "Droneup", strengthen, &Strengthen::DroneUp); }

void LongClick_Fever::Drone_crticalup() {
  HoldRepeat::Step(*this, "Drone_crticalup", strengthen, &Strengthen::Drone_CriticalUp);
}

void LongClick_Fever::Drone_crticalPerup() {
  HoldRepeat::Step(*this, "Drone_crticalPerup", strengthen, &Strengthen::Drone_CriticalperUp,
                   DataController::Instance().Drone_Criticalper(), Strengthen::kChanceCap);
}

}  // namespace bombard
