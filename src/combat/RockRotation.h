#pragma once
// Debris that eases into a random tilt of up to 110 degrees either way.
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace bombard {

class RockRotation : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(RockRotation)

  static constexpr int kMaxTilt = 110;

  platform::GameObject* rigidbody = nullptr;  // its body (nothing reads it)
  platform::Quat Right;                       // the tilt it turns towards

  // Picks the tilt.
  void Created() override;
  // Turns towards the tilt by the frame time's fraction.
  void Frame() override;
};

}  // namespace bombard
