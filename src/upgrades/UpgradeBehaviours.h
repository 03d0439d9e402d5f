#pragma once
// Registers the behaviour classes of the upgrade screens with the binding registry, by name.
namespace bombard {
void RegisterUpgradeBehaviours();
}  // namespace bombard
