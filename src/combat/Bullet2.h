#pragma once
// The drone bullet that flies left and down; otherwise the same as Bullet.
#include "combat/Bullet.h"

namespace bombard {

class Bullet2 : public Bullet {
 public:
  BOMBARD_BEHAVIOUR(Bullet2)

  platform::Vec3 Velocity() const override { return {-2.0f, -5.0f, 0.0f}; }
};

}  // namespace bombard
