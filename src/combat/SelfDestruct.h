#pragma once
// Debris that removes itself `selfdestruct_in` seconds after it was placed; with 0 it stays.
#include "platform/engine/Behaviour.h"

namespace bombard {

class SelfDestruct : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(SelfDestruct)

  float selfdestruct_in = 4;  // seconds before removal; 0 keeps the object

  bool WantsFrame() const override { return false; }
  // Asks for the removal.
  void Created() override;
};

}  // namespace bombard
