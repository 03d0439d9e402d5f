/*
 * Runs the dungeon's countdown: Created resets the time and display, then Frame subtracts the
 * frame's duration, redraws and, once nothing is left, calls Finish on `entry` and removes the
 * object. Show draws both labels from the current state, so the total follows Dungeon_Damage as
 * hits come in.
 */
#include "maps/DungeonTimer.h"

#include <cmath>

#include "combat/ControlSwitch.h"
#include "combat/Damage_Spawn.h"
#include "maps/DungeonEntry.h"
#include "platform/engine/Scene.h"
#include "state/DataController.h"
#include "state/FormatGold.h"
#include "state/GeneralText.h"

namespace bombard {

void DungeonTimer::Describe(platform::Describer<DungeonTimer>& d) {
  d.field("slider", &DungeonTimer::slider)
      .field("TimeText", &DungeonTimer::TimeText)
      .field("DamageText", &DungeonTimer::DamageText)
      .field("entry", &DungeonTimer::entry)
      .field("damage_Spawn", &DungeonTimer::damage_Spawn)
      .field("time", &DungeonTimer::time);
}

void DungeonTimer::Created() {
  time = kRunSeconds;
  if (slider && slider->slider) {
    slider->slider->SetMax(kRunSeconds);
    slider->slider->SetValue(kRunSeconds);
  }
  Show();
  if (damage_Spawn) damage_Spawn->Position();
}

void DungeonTimer::Show() {
  if (slider && slider->slider) slider->slider->SetValue(time);
  // Rounding up keeps the label from showing 0 while time remains: 0.2 shows 1. An overshoot such
  // as -0.01 is held to 0.
  SetLabelText(TimeText, GeneralText(std::ceil(std::max(time, 0.0f))) + "초");
  SetLabelText(DamageText, "누적 피해 " + FormatGold(DataController::Instance().Dungeon_Damage()));
}

void DungeonTimer::Frame() {
  time -= scene().DeltaTime();
  Show();
  if (time > 0) return;
  if (entry) entry->Finish();
  scene().Remove(&object());
}

}  // namespace bombard
