#pragma once
// The number a bar stands for, written on a label beside it: a monster's hit points (in the
// game's short amounts) or the seconds left of a boss fight. Display only; it reads the bar and
// changes nothing else.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace bombard {

class BarReadout : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(BarReadout)

  platform::GameObject* bar = nullptr;  // the slider whose value is shown
  bool seconds = false;                 // whole seconds left ("27초") instead of an amount

  // The text for `value`.
  static std::string Text(float value, bool seconds);

  void Started() override { Frame(); }
  // Rewrites the label when the shown text changes.
  void Frame() override;
};

}  // namespace bombard
