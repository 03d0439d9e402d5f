/*
 * Chooses a target angle once, then covers a share of the remaining turn each frame, so the motion
 * slows as it nears the target.
 */
#include "combat/RockRotation.h"

#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"

namespace bombard {

void RockRotation::Describe(platform::Describer<RockRotation>& d) {
  d.field("rigidbody", &RockRotation::rigidbody).field("Right", &RockRotation::Right);
}

void RockRotation::Created() {
  // The upper bound is exclusive; the + 1 lets 110 itself come up.
  Right = platform::Quat::AboutZ(float(scene().random().RangeInt(-kMaxTilt, kMaxTilt + 1)));
}

void RockRotation::Frame() {
  object().SetWorldRotation(platform::Slerp(object().WorldRotation(), Right, scene().DeltaTime()));
  object().MarkMoved();
}

}  // namespace bombard
