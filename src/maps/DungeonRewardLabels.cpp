/*
 * Writes the reward labels once, at creation, by passing rows of the table held by `entry` through
 * Text.
 */
#include "maps/DungeonRewardLabels.h"

#include "combat/ControlSwitch.h"
#include "maps/DungeonEntry.h"
#include "state/GeneralText.h"

namespace bombard {

void DungeonRewardLabels::Describe(platform::Describer<DungeonRewardLabels>& d) {
  d.field("entry", &DungeonRewardLabels::entry).required().field("Labels", &DungeonRewardLabels::Labels);
}

// Gold shows its rate and ignores the cap; the other known kinds show only the cap. An unknown
// kind is returned as it is.
std::string DungeonRewardLabels::Text(const std::string& kind, float rate, float cap) {
  if (kind == "Gold") return "처치 골드 ×" + GeneralText(rate);
  if (kind == "Coin") return "동전 최대 " + GeneralText(cap) + "개";
  if (kind == "Cash") return "크리스탈 최대 " + GeneralText(cap) + "개";
  if (kind == "Drone_Defense") return "방어권 최대 " + GeneralText(cap) + "장";
  return kind;
}

void DungeonRewardLabels::Created() {
  // The shortest column sets the row count: sizes 6, 6 and 5 give 5 rows, and a sixth label keeps
  // its text.
  const size_t rows = std::min({entry->RewardKind.size(), entry->RewardRate.size(), entry->RewardCap.size()});
  for (size_t i = 0; i < Labels.size() && i < rows; ++i)
    SetLabelText(Labels[i], Text(entry->RewardKind[i], entry->RewardRate[i], entry->RewardCap[i]));
}

}  // namespace bombard
