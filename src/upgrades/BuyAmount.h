#pragma once
// How many upgrades one press of an upgrade line buys: x1, x10, x100 or as many as gold lasts (MAX).
// The line controls call Buy with their line; it runs the line's own upgrade that many times, with
// one click and at most one shortage message. At x1 a press is exactly the line's operation. The
// choice is the player's for the session (nothing stored); press-and-hold still repeats single
// upgrades, as before.
#include <cstdint>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace bombard {

class Strengthen;

class BuyAmount : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(BuyAmount)

  Strengthen* strengthen = nullptr;
  std::vector<platform::GameObject*> Choices;  // the selector's controls, one per amount
  std::vector<int32_t> amounts;                // upgrades per press for each choice; 0: while gold lasts
  int32_t chosen = 0;                          // index into amounts

  bool WantsFrame() const override { return false; }
  // Marks the chosen control.
  void Created() override { Mark(); }
  // Picks amounts[what] (click sound); an index outside the list changes nothing.
  void Choose(int32_t what);
  // One press of line `line`'s control (0 damage .. 6 drone critical chance).
  void Buy(int32_t line);

 private:
  void Mark();
};

}  // namespace bombard
