/*
 * Asks once, at creation, for the object's delayed removal and does nothing after that.
 */
#include "combat/SelfDestruct.h"

#include <cmath>

#include "platform/engine/Scene.h"

namespace bombard {

void SelfDestruct::Describe(platform::Describer<SelfDestruct>& d) {
  d.field("selfdestruct_in", &SelfDestruct::selfdestruct_in);
}

void SelfDestruct::Created() {
  // A NaN or infinite delay keeps the object, just as 0 does.
  if (selfdestruct_in == 0 || std::isnan(selfdestruct_in) || std::isinf(selfdestruct_in)) return;
  scene().Remove(&object(), selfdestruct_in);
}

}  // namespace bombard
