#pragma once
// A new player's next goal, one line under the currency bar for the first stages: drop a bomb and
// take a kill, buy 공격력, call and beat the first boss at 20/20, go on to the next map. Each goal
// passes once the store shows it done; the step reached is kept under a key of our own
// ("Goal_Step"), so a goal once done never comes back, and the line is gone after the last.
// Hidden during a boss fight or a dungeon run, where the field's own texts speak. Nothing of the
// game's values is written.
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace bombard {

class FirstGoals : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(FirstGoals)

  static constexpr const char* kStepKey = "Goal_Step";
  static constexpr int32_t kGoals = 4;

  platform::GameObject* Text = nullptr;  // the line; hidden once every goal is done
  std::vector<std::string> goals;        // the line per goal; "{count}" is the kills toward the boss

  // Whether goal `step` is done by the stored values.
  static bool Done(int32_t step);
  // Every frame: passes the goals done, writes the line.
  void Frame() override;
};

}  // namespace bombard
