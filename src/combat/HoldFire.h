#pragma once
// Hold to fire on an attack control: once a finger (or Space/Enter) has held the control down for
// `holdDelay` seconds, the control is pressed again each time the launcher is armed, so a held
// finger drops one bomb per attack interval, exactly as a tap at that moment would (the control's
// own tap bindings run). A tap, however slow, stays one bomb: the one its release fires.
#include "platform/engine/Behaviour.h"

namespace bombard {

class BombSpawn;

class HoldFire : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(HoldFire)

  BombSpawn* bombSpawn = nullptr;  // the launcher whose arming the held control waits for
  float holdDelay = 0.25f;         // seconds a press must last before it is a hold
  bool held = false;               // the control is held down
  float heldFor = 0;               // seconds of game time it has been held

  // A control hidden while held never hears its release; shown again it starts unheld.
  void Shown() override { held = false; }
  // While held past holdDelay: the control's tap bindings run whenever the launcher is armed.
  void Frame() override;

  // Bound to the control's press / release.
  void Hold();
  void Let_go() { held = false; }
};

}  // namespace bombard
