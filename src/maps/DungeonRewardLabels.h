#pragma once
// The dungeon screen's reward labels written from the reward table the run pays by (kind, rate,
// cap per row), so what the screen promises is what a run gives: "처치 골드 ×3", "동전 최대 50개",
// "크리스탈 최대 60개", "방어권 최대 2장". Written when the screen is placed.
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace bombard {

class DungeonEntry;

class DungeonRewardLabels : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(DungeonRewardLabels)

  DungeonEntry* entry = nullptr;                 // holds the reward table
  std::vector<platform::GameObject*> Labels;     // one per table row, in the table's order

  bool WantsFrame() const override { return false; }
  void Created() override;
  // A row's label. Pure.
  static std::string Text(const std::string& kind, float rate, float cap);
};

}  // namespace bombard
