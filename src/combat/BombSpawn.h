#pragma once
// The battle screen's bomb launcher: arms once per attack interval, drops the equipped bomb on the
// attack control, charges the fever gauge and runs the fever (the fever airplane doubles damage).
#include <cstdint>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"

namespace bombard {

class EquipmentScreen;

class BombSpawn : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(BombSpawn)

  platform::GameObject* Bombspawn = nullptr;     // launch point; bombs are placed under it
  std::vector<platform::Template*> Bomb;         // one template per bomb kind, by Bomb_Num
  bool AtkSpeed = false;                         // armed: the next launch_bomb drops a bomb
  platform::GameObject* image = nullptr;         // the fever gauge; its fill is the gauge value
  bool fever = true;                             // true while charging, false while the fever runs
  EquipmentScreen* airplane = nullptr;           // the equipment screen, switches the flying airplane
  platform::GameObject* feverText = nullptr;     // prompt shown while the gauge is full
  // The controls the scene binds to launch_bomb and StartFever (named so tools and tests reach them).
  platform::GameObject* AttackButton = nullptr;
  platform::GameObject* FeverButton = nullptr;

  // Once per load: starts the arming rhythm, undoes a damage buff left running at the last exit,
  // resets the ad multipliers, re-equips the player's airplane and rebuilds the fever time once.
  void Created() override;
  // Shows the full-gauge prompt, drains the gauge while the fever runs, ends the fever when empty.
  void Frame() override;

  // Attack control: drops one bomb if armed (presses while unarmed are ignored, not queued).
  void launch_bomb();
  // Timed call: arms the launcher.
  void Speed();
  // Sets Atk_Speed from an airplane's base interval and the relic bonus; restarts the arming rhythm.
  void SpeedChange(float what);
  // Fever control: starts the fever when the gauge is full, else tells the player it is charging.
  void StartFever();
  // Timed call, 1 s after the gauge was last seen empty: the fever's damage doubling ends.
  void Delay();
  // Arms the launcher once after Atk_Speed seconds (read now), if it is not armed by then.
  void Speed1();

 private:
  float Gauge() const;
  void SetGauge(float value);
  void ShowPrompt(bool shown);
  void RestorePlayerAirplane();
  // Arms at once, then every `period` seconds.
  void StartArming(float period);
};

}  // namespace bombard
