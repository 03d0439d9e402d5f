/*
 * Runs the nine registration functions once: the static local's initialiser executes on the first
 * call, and later calls find it done.
 */
#include "content/Behaviours.h"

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
