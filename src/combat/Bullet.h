#pragma once
// A drone bullet flying right and down on a straight path; it bursts on a monster or the ground.
// The damage is the monster's business: it reacts to the tag "bullet".
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Template.h"

namespace bombard {

class Bullet : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(Bullet)

  platform::Quat Right;                  // target tilt, 25 degrees about z once created
  platform::Template* Effect = nullptr;  // impact effect

  // A small tilt towards Right, once.
  void Created() override;
  // Flies at the kind's velocity.
  void Frame() override;
  // One impact effect on a monster or the ground, then the bullet is removed.
  void Contact(const std::string& other_tag) override;

  // World units per second.
  virtual platform::Vec3 Velocity() const { return {1.8f, -5.0f, 0.0f}; }
};

}  // namespace bombard
