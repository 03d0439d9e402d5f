#pragma once
// The 30-second countdown of a boss fight. It ends a fight that ran out of time or was given up
// (the ordinary monster returns, the 20 kills are lost) and removes itself when the boss dies.
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace bombard {

class BossTimer : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(BossTimer)

  static constexpr float kFightSeconds = 30;

  platform::GameObject* slider = nullptr;  // seconds left; its minimum 0 holds it there

  // Starts the countdown at 30 s.
  void Created() override;
  // Counts down, then ends the fight on time-out, give-up or the boss's death.
  void Frame() override;

 private:
  void EndFight(bool restore_counter_text);
};

}  // namespace bombard
