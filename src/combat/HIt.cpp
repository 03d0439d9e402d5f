/*
 * Polls Monster::count, which a bomb's Contact zeroes and HitCount raises; without a monster or
 * image nothing changes.
 */
#include "combat/HIt.h"

#include "combat/Monster.h"
#include "platform/engine/GameObject.h"

namespace bombard {

void HIt::Describe(platform::Describer<HIt>& d) { d.field("monster", &HIt::monster).required(); }

void HIt::Frame() {
  if (!monster || !object().image) return;
  object().image->enabled = monster->count != 0;
}

}  // namespace bombard
