#pragma once
// The relic screen: each relic's name with its copy count and the two effect lines its copies give,
// all derived from the copy counts each time the screen is shown.
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace bombard {

class Relic : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(Relic)

  std::vector<platform::GameObject*> RelicName;  // its length sets how many names are redrawn
  std::vector<std::string> RelicNameIndex;
  std::vector<platform::GameObject*> effect1;
  std::vector<platform::GameObject*> effect2;
  // The second line of each relic: the prefix naming its own multiplier, and the percent per copy.
  std::vector<std::string> effect2_prefix;
  std::vector<float> effect2_factor;

  bool WantsFrame() const override { return false; }
  void Shown() override { Refresh(); }

  // Redraws every relic's lines from the copy counts.
  void Refresh();

  // The shown percent of `count` copies at `factor` per copy: halves in double precision, every
  // other factor in single precision, in the shortest general form.
  static std::string ShownValue(float count, float factor);
};

}  // namespace bombard
