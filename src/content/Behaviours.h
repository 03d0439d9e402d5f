#pragma once
// Registers every behaviour class of the game with the binding registry, by name. Idempotent.
namespace bombard::content {
void RegisterAllBehaviours();
}  // namespace bombard

namespace bombard {
// One registration function per subsystem folder, each listing its own classes.
void RegisterStateBehaviours();
void RegisterCombatBehaviours();
void RegisterLauncherBehaviours();
void RegisterUpgradeBehaviours();
void RegisterDrawBehaviours();
void RegisterMapBehaviours();
void RegisterShellBehaviours();
void RegisterRewardBehaviours();
void RegisterPreviewBehaviours();
}  // namespace bombard
