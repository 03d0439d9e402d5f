#include "combat/Bullet.h"

#include "platform/engine/Scene.h"

namespace bombard {

void Bullet::Describe(platform::Describer<Bullet>& d) { d.field("Right", &Bullet::Right).field("Effect", &Bullet::Effect); }

void Bullet::Created() {
  Right = platform::Quat::AboutZ(25);
  // The frame time is the blend fraction: at 0.02 s the bullet turns 2% of the way to Right.
  object().SetWorldRotation(platform::Slerp(object().WorldRotation(), Right, scene().DeltaTime()));
}

void Bullet::Frame() {
  object().TranslateWorld(Velocity() * scene().DeltaTime());
  object().MarkMoved();
}

void Bullet::Contact(const std::string& other_tag) {
  if (other_tag != "monster" && other_tag != "ground") return;
  // Every contact leaves its own impact, also a monster and the ground touched in one step.
  if (Effect) scene().Place(*Effect, object().WorldPosition(), object().WorldRotation());
  scene().Remove(&object());
}

}  // namespace bombard
