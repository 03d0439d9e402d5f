#pragma once
// The mission screen: ten repeatable missions, each comparing one progress value of the game with a
// stored threshold. A reached mission pays crystals and raises its own threshold by a fixed step.
// The claim buttons' tints are the claim state (white claimable, grey not yet); the badge on the
// main menu follows the first seven missions every frame. The screen stores nothing of its own.
#include <cstdint>
#include <vector>

#include "combat/Screens.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace bombard {

class Achievements : public BadgeScreen {
 public:
  BOMBARD_BEHAVIOUR(Achievements)

  static constexpr int kMissions = 10;
  static constexpr int kBadgeMissions = 7;  // the drone missions light no badge

  std::vector<platform::GameObject*> Mission;  // progress text per mission
  std::vector<platform::GameObject*> slider;   // progress bar per mission
  std::vector<platform::GameObject*> button;   // claim button per mission; its tint is the claim state
  platform::GameObject* Mark = nullptr;        // badge on the main-menu entry

  bool WantsFrame() const override { return false; }
  // Start-up: the texts and bars.
  void Created() override;
  // Each showing: the texts and bars, then the tints.
  void Shown() override;

  // Rewrites the ten texts and progress bars. Any time.
  void Refresh();
  // Sets the ten claim tints from progress and thresholds. Any time.
  void Check();
  // Shows the badge while one of missions 0 to 6 is reached. Every frame via the hub.
  void Marks() override;
  // Claim control of mission `what` (0 to 9): pays when its tint says claimable.
  void bosang(int32_t what);

  // A mission's progress text for `progress` and `threshold` (seconds for the play-time mission). Pure.
  static std::string ProgressText(int mission, float progress, float threshold);
};

}  // namespace bombard
