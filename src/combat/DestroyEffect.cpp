#include "combat/DestroyEffect.h"

#include <cmath>

#include "platform/engine/Scene.h"

namespace bombard {

void DestroyEffect::Describe(platform::Describer<DestroyEffect>& d) { d.field("time", &DestroyEffect::time); }

void DestroyEffect::Created() {
  // A wait that is not a number would never come due in order; such an effect simply stays.
  if (std::isnan(time) || std::isinf(time)) return;
  scene().Remove(&object(), time);
}

}  // namespace bombard
