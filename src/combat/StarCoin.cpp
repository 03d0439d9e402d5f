/*
 * Moves the coin by its two speeds each frame and ends it through the timed Die, which is
 * scheduled at creation and once more by a tap.
 */
#include "combat/StarCoin.h"

#include "combat/ControlSwitch.h"
#include "combat/FeedbackCue.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "state/DataController.h"

namespace bombard {

void StarCoin::Describe(platform::Describer<StarCoin>& d) {
  d.field("ran", &StarCoin::ran)
      .field("ran2", &StarCoin::ran2)
      .field("plus", &StarCoin::plus)
      .field("button", &StarCoin::button)
      .op("Touch", &StarCoin::Touch)
      .op("Die", &StarCoin::Die);
}

void StarCoin::Created() {
  ran = 3;
  // The upper bound is exclusive, so the drift is -1, 0 or 1.
  ran2 = scene().random().RangeInt(-1, 2);
  scene().calls().Once(this, "Die", kLifetime);
}

void StarCoin::Frame() {
  const float dt = scene().DeltaTime();
  object().TranslateWorld({0, float(ran) * dt, 0});
  object().TranslateWorld({float(ran2) * dt, 0, 0});
}

void StarCoin::Touch() {
  if (collected_) return;
  collected_ = true;
  DataController& dc = DataController::Instance();
  dc.Coin(dc.Coin() + 1);
  CueAt(scene(), platform::Feedback::Coin, &object());
  // Only the rise stops; the sideways drift in ran2 goes on.
  ran = 0;
  if (object().image) object().image->enabled = false;
  SetButtonEnabled(button ? button : &object(), false);
  if (plus) scene().Place(*plus, &object());
  // The call from Created is still pending, and the earlier one removes the coin: a tap at 2.5 s
  // ends at 3 s, not 3.5 s.
  scene().calls().Once(this, "Die", kAfterTap);
}

void StarCoin::Die() { scene().Remove(&object()); }

}  // namespace bombard
