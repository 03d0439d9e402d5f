#pragma once
// The floating number of one drone bullet hit: shows the damage dealt (red when critical), rises one
// unit per second and removes itself after 0.95 s.
#include "combat/FloatingNumber.h"

namespace bombard {

class Dron_Damage : public FloatingNumber {
 public:
  BOMBARD_BEHAVIOUR(Dron_Damage)

  // Computes the figure from the stored drone stats and the stored drone critical roll.
  void Created() override;
};

}  // namespace bombard
