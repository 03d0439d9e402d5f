#pragma once
// Press-and-hold on four upgrade controls (fever, drone attack, drone critical damage, drone critical
// chance): half a second after a press, one attempt every 0.05 s. Letting go of any of the four ends
// every repeat of this object, also one running on another of its controls.
#include "platform/engine/Behaviour.h"

namespace bombard {

class Strengthen;

class LongClick_Fever : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(LongClick_Fever)

  Strengthen* strengthen = nullptr;  // the upgrade screen that makes each attempt

  bool WantsFrame() const override { return false; }

  // Pointer down on a control: starts that line's repeat (a second press starts a second one).
  void Down();
  void DroneDown();
  void Drone_crticalDown();
  void Drone_crticalPerDown();
  // Pointer up on any of the four controls: ends every repeat of this object.
  void Up();
  void DroneUp();
  void Drone_crticalUp();
  void Drone_crticalPerUp();
  // Timed calls, one upgrade attempt each: fever while FeverLevel is at most 950, drone attack,
  // drone critical damage, drone critical chance while Drone_Criticalper is at most 100.
  void up();
  void Droneup();
  void Drone_crticalup();
  void Drone_crticalPerup();
};

}  // namespace bombard
