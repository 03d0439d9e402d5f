/*
 * Runs the registration of each game area once, on the first call. The work sits in the
 * initialiser of a function-local static, which C++ runs a single time even if several threads
 * arrive together; later calls find it done and register nothing.
 */
#include "content/Behaviours.h"

#include "combat/CombatBehaviours.h"
#include "draws/DrawBehaviours.h"
#include "maps/MapBehaviours.h"
#include "preview/PreviewBehaviours.h"
#include "rewards/RewardBehaviours.h"
#include "shell/ShellBehaviours.h"
#include "state/StateBehaviours.h"
#include "upgrades/UpgradeBehaviours.h"

namespace bombard::content {

void RegisterAllBehaviours() {
  static const bool done = [] {
    RegisterStateBehaviours();
    RegisterCombatBehaviours();
    RegisterLauncherBehaviours();
    RegisterUpgradeBehaviours();
    RegisterDrawBehaviours();
    RegisterMapBehaviours();
    RegisterShellBehaviours();
    RegisterRewardBehaviours();
    RegisterPreviewBehaviours();
    return true;
  }();
  (void)done;
}

}  // namespace bombard::content
