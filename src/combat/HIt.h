#pragma once
// Switches a sprite of a monster with the monster's hit-picture timing: off right after a bomb hit,
// on again with the next tick of the monster's hit counter.
#include "platform/engine/Behaviour.h"

namespace bombard {

class Monster;

class HIt : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(HIt)

  Monster* monster = nullptr;  // the monster this sprite belongs to

  // Sprite on while the monster's count is not 0.
  void Frame() override;
};

}  // namespace bombard
