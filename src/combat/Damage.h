#pragma once
// A floating damage number of one bomb hit: shows the damage dealt (red when critical), rises one
// unit per second and removes itself after 0.95 s.
#include "combat/FloatingNumber.h"

namespace bombard {

class Damage : public FloatingNumber {
 public:
  BOMBARD_BEHAVIOUR(Damage)

  // Computes the figure from the stored stats and the stored critical roll of the hit.
  void Created() override;
};

}  // namespace bombard
