#include "combat/Drone.h"

#include "combat/ControlSwitch.h"
#include "combat/Screens.h"
#include "platform/engine/Scene.h"
#include "state/DataController.h"

namespace bombard {

void Drone::Describe(platform::Describer<Drone>& d) {
  d.field("bullet", &Drone::bullet)
      .field("bullet_Spawn", &Drone::bullet_Spawn)
      .field("Shot", &Drone::Shot)
      .field("airplane", &Drone::airplane, "Airplane")
      .op("SpeedChange", &Drone::SpeedChange)
      .op("Launch_bullet", &Drone::Launch_bullet)
      .op("ShotDown", &Drone::ShotDown);
}

void Drone::Created() { StartRhythm(); }

void Drone::StartRhythm(bool shot_now) {
  float period = DataController::Instance().Drone_speed();
  // A stored interval no level has (0, negative, not a number) would flood the field with bullets;
  // the stored value is kept for the player's next level change to replace.
  if (!(period >= kShortestInterval)) {
    scene().problems().push_back("Drone: stored Drone_speed " + std::to_string(period) + " is below " +
                                 std::to_string(kShortestInterval) + " s; firing every " + std::to_string(kFallbackInterval) + " s");
    period = kFallbackInterval;
  }
  if (shot_now) {
    // A level change fires on the spot, so the shot is there as soon as the change is.
    Launch_bullet();
    scene().calls().Repeat(this, "Launch_bullet", period, period);
  } else {
    scene().calls().Repeat(this, "Launch_bullet", 0, period);
  }
}

void Drone::SpeedChange(float what) {
  // An interval text that is missing or no number leaves the stored interval; the rhythm still
  // restarts, as after any level change.
  float seconds = 0;
  if (airplane && airplane->DroneInterval(what, &seconds))
    DataController::Instance().Drone_speed(seconds);
  else
    scene().problems().push_back("Drone: no interval text for level " + std::to_string(what));
  scene().calls().CancelAll(this);
  StartRhythm(true);
}

void Drone::Launch_bullet() {
  if (!bullet.empty() && bullet[0]) scene().Place(*bullet[0], bullet_Spawn);
  if (object().image) object().image->enabled = false;
  SetShown(Shot, true);
  scene().calls().Once(this, "ShotDown", kShotTime);
}

void Drone::ShotDown() {
  if (object().image) object().image->enabled = true;
  SetShown(Shot, false);
}

}  // namespace bombard
