/*
 * Shrinks a control when Go runs, then multiplies its scale on each physics step until it is back
 * at the size stored by Created.
 */
#include "shell/ButtonAnimation.h"

#include "platform/engine/GameObject.h"

namespace bombard {

void ButtonAnimation::Describe(platform::Describer<ButtonAnimation>& d) {
  d.field("initial_size_x", &ButtonAnimation::initial_size_x)
      .field("initial_size_y", &ButtonAnimation::initial_size_y)
      .field("factor", &ButtonAnimation::factor)
      .field("speed", &ButtonAnimation::speed)
      .field("GO", &ButtonAnimation::GO)
      .op("Go", &ButtonAnimation::Go);
}

void ButtonAnimation::Created() {
  initial_size_x = object().local_scale.x;
  initial_size_y = object().local_scale.y;
}

void ButtonAnimation::Go() {
  GO = true;
  object().local_scale = {initial_size_x * factor, initial_size_y * factor, 1};
}

void ButtonAnimation::PhysicsStep() {
  if (!GO) return;
  platform::Vec3& s = object().local_scale;
  // Only y decides the end, and the snap removes the overshoot: with 0.5 and 1.15, five steps
  // reach about 1.006 and the sixth restores the exact size.
  if (s.y >= initial_size_y) {
    s = {initial_size_x, initial_size_y, 1};
    GO = false;
  } else {
    s = {s.x * speed, s.y * speed, 1};
  }
}

}  // namespace bombard
