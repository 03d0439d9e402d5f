#pragma once
// The drone: fires one bullet every Drone_speed seconds from the moment it is created, with a short
// firing picture per shot. A level change restarts the rhythm with a shot at once.
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"

namespace bombard {

class EquipmentScreen;

class Drone : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(Drone)

  static constexpr float kShotTime = 0.2f;
  // Stored intervals below the shortest are not fired at; the key's default is used instead.
  static constexpr float kShortestInterval = 0.1f;
  static constexpr float kFallbackInterval = 10.0f;

  std::vector<platform::Template*> bullet;      // bullet templates; the first is fired
  platform::GameObject* bullet_Spawn = nullptr;  // muzzle point; bullets are placed under it
  platform::GameObject* Shot = nullptr;          // firing picture, shown for 0.2 s per shot
  EquipmentScreen* airplane = nullptr;           // the drone page, source of the interval texts

  bool WantsFrame() const override { return false; }
  // Starts the rhythm at the stored interval: a shot at once, then one per Drone_speed seconds.
  void Created() override;

  // Sets Drone_speed from the interval text of level `what` and restarts the rhythm.
  void SpeedChange(float what);
  // Timed: fires one bullet and shows the firing picture.
  void Launch_bullet();
  // Timed, 0.2 s after a shot: the drone's own picture again.
  void ShotDown();

 private:
  void StartRhythm(bool shot_now = false);
};

}  // namespace bombard
