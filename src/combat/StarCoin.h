#pragma once
// A dropped rusty coin: rises and drifts for 3 s; a tap collects it (one rusty coin) and leaves a
// plus mark for a moment; untapped it is lost.
#include <cstdint>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"

namespace bombard {

class StarCoin : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(StarCoin)

  static constexpr float kLifetime = 3;
  static constexpr float kAfterTap = 1;

  int32_t ran = 0;                         // upward speed, units per second
  int32_t ran2 = 0;                        // sideways speed, -1, 0 or 1
  platform::Template* plus = nullptr;      // the collected mark
  platform::GameObject* button = nullptr;  // its tap control (the pickup itself when unset)

  // Starts rising, picks the drift and the 3 s limit.
  void Created() override;
  // Rises and drifts.
  void Frame() override;

  // Tap: one rusty coin, stops rising, shows the mark; gone 1 s later (or at 3 s, if sooner).
  // A second tap does nothing: its control is disabled by the first.
  void Touch();
  // Timed: removes the pickup.
  void Die();

 private:
  bool collected_ = false;  // a collected coin pays no second time, however Touch is reached
};

}  // namespace bombard
