#pragma once
// The intro scene's one object with logic: the terms agreement (stored once as "agree"), the
// no-network notice, and the loading overlay that counts to 99 % before the game scene loads.
#include <cstdint>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace bombard {

class Intro : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(Intro)

  platform::GameObject* loadingImage = nullptr;  // the loading overlay, hidden until the start
  platform::GameObject* internet = nullptr;      // the no-network notice
  platform::GameObject* loadingText = nullptr;   // "LOADING...N%"
  int32_t loading = 0;                           // progress steps taken, at most 100
  platform::GameObject* window = nullptr;        // the terms window

  // Hides the terms window when the player agreed at an earlier start.
  void Created() override;
  // Shows the no-network notice whenever the platform reports no network (it stays shown).
  void Frame() override;

  // Terms accepted: stores "agree" = 1 and hides the terms window.
  void agree();
  // Terms declined: ends the application; nothing is stored.
  void no();
  // The start control: shows the overlay and steps the loading every 0.02 s, the first step at once.
  void PlayGameScene();
  // One loading step: shows the progress, then counts; the hundredth step asks for the game scene.
  void Loading();
  // Does nothing.
  void time();
};

}  // namespace bombard
