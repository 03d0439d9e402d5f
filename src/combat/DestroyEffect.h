#pragma once
// An effect that removes itself `time` seconds after it was placed.
#include "platform/engine/Behaviour.h"

namespace bombard {

class DestroyEffect : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(DestroyEffect)

  float time = 1;  // seconds before removal

  bool WantsFrame() const override { return false; }
  // Starts the wait.
  void Created() override;
};

}  // namespace bombard
