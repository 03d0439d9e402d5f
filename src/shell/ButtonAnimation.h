#pragma once
// Press feedback for a control: it jumps to a fraction of its size and grows back over a few
// physics steps.
#include "platform/engine/Behaviour.h"

namespace bombard {

class ButtonAnimation : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(ButtonAnimation)

  float initial_size_x = 1, initial_size_y = 1;  // the control's scale when created
  float factor = 0.5f;                           // scale a press jumps to, relative to the initial one
  float speed = 1.15f;                           // growth per physics step
  bool GO = false;                               // true while growing back

  bool WantsFrame() const override { return false; }
  bool WantsPhysicsStep() const override { return true; }
  // Takes the control's current scale as its size.
  void Created() override;
  // Grows the control back towards its size, one step at a time.
  void PhysicsStep() override;

  // Bound to the control's press: shrinks it to `factor` of its size.
  void Go();
};

}  // namespace bombard
