#pragma once
// Registers the behaviour classes of the battle and the launcher with the binding registry, by name.
namespace bombard {
void RegisterCombatBehaviours();
void RegisterLauncherBehaviours();
}  // namespace bombard
