#pragma once
// What the battle floor asks of the screens built above it. The hub refreshes the badges of the map,
// upgrade, mission and draw screens and starts the rewarded video; the launcher, the stage director
// and the drone switch airplanes and read the drone page. Each screen class derives from the role
// it plays here, and content wires the references by the screen's own class name as before, so
// this floor calls the screens without including them.
#include <cstdint>
#include <string>

#include "platform/engine/Behaviour.h"

namespace bombard {

// A screen with a badge: Marks() redraws it from the stored values.
class BadgeScreen : public platform::Behaviour {
 public:
  virtual void Marks() = 0;
};

// The rewarded-video offer.
class VideoOffer : public platform::Behaviour {
 public:
  // The player asked for the video.
  virtual void OnBtnViewAdClicked() = 0;
  // True while no video could be loaded (the offer stays up).
  virtual bool NotLoaded() const = 0;
};

// The equipment screen with its drone page.
class EquipmentScreen : public platform::Behaviour {
 public:
  // Airplane index 10 flies during a fever; it has no count, list entry or equip label.
  static constexpr int32_t kFeverAirplane = 10;
  // A stored number used as an index, truncated toward zero; -1 when it is not a number or too large.
  static int32_t StoredIndex(float value);

  // Redraws both lists and shows the flying airplane.
  virtual void Refresh() = 0;
  // Makes airplane `what` fly without an ownership check (fever airplane, or restoring the player's).
  virtual void SelectFeverAirplane(int32_t what) = 0;
  // The drone's attack interval at level `what`, read from the drone page; false when the page
  // has no number for that level.
  virtual bool DroneInterval(float what, float* seconds) const = 0;
};

}  // namespace bombard
