#pragma once
// Press-and-hold on the bomb damage upgrade control: half a second after the press, one upgrade
// attempt every 0.05 s until the control is let go.
#include "platform/engine/Behaviour.h"

namespace bombard {

class Strengthen;

class LongClick_Damage : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(LongClick_Damage)

  Strengthen* strengthen = nullptr;  // the upgrade screen that makes each attempt

  bool WantsFrame() const override { return false; }

  // Pointer down on the control: starts a repeat (a second press starts a second one).
  void Down();
  // Pointer up: ends every repeat of this object.
  void Up();
  // Timed call: one upgrade attempt.
  void up();
};

}  // namespace bombard
