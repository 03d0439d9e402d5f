#pragma once
// A short-lived effect that removes itself 1 s after it was placed.
#include "platform/engine/Behaviour.h"

namespace bombard {

class EffectDie : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(EffectDie)

  static constexpr float kLifetime = 1;

  bool WantsFrame() const override { return false; }
  // Starts the 1 s limit.
  void Created() override;
  // Timed: removes the effect.
  void Die();
};

}  // namespace bombard
