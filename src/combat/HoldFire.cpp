#include "combat/HoldFire.h"

#include "combat/BombSpawn.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace bombard {

void HoldFire::Describe(platform::Describer<HoldFire>& d) {
  d.field("bombSpawn", &HoldFire::bombSpawn)
      .required()
      .field("holdDelay", &HoldFire::holdDelay)
      .field("held", &HoldFire::held)
      .field("heldFor", &HoldFire::heldFor)
      .op("Hold", &HoldFire::Hold)
      .op("Let_go", &HoldFire::Let_go);
}

void HoldFire::Hold() {
  held = true;
  heldFor = 0;
}

void HoldFire::Frame() {
  if (!held) return;
  heldFor += scene().DeltaTime();
  if (heldFor < holdDelay || !bombSpawn || !bombSpawn->AtkSpeed) return;
  platform::GameObject& control = object();
  // A control switched off under the finger fires nothing, as a tap on it would not.
  if (!control.button || !control.button->enabled) return;
  scene().Fire(&control, platform::ControlEventKind::Tap);
}

}  // namespace bombard
