#include "combat/Bullet2.h"

namespace bombard {

void Bullet2::Describe(platform::Describer<Bullet2>& d) {
  // The fields are Bullet's own; the describer wants them as members of this class.
  d.field("Right", static_cast<platform::Quat Bullet2::*>(&Bullet2::Right))
      .field("Effect", static_cast<platform::Template* Bullet2::*>(&Bullet2::Effect));
}

}  // namespace bombard
