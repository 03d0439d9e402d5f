#pragma once
// Test-only: a small part of the runner's test scene that counts the contacts it is given and can
// remove itself. Registered only with the runner's test scene.
#include <cstdint>
#include <string>

#include "platform/engine/Behaviour.h"

namespace bombard::scenario {

class RunnerPart : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(RunnerPart)
  bool WantsFrame() const override { return false; }

  int32_t hits = 0;       // contacts received
  std::string lastTag;    // the tag of the last contact
  int32_t shown = 0;      // shown steps run

  void Shown() override { ++shown; }
  void Contact(const std::string& other_tag) override;
  // Removes this part's object (at the end of the frame).
  void Vanish();
};

}  // namespace bombard::scenario
