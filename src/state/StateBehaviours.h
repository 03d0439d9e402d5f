#pragma once
// Registers the behaviour classes of the stored values with the binding registry, by name.
namespace bombard {
void RegisterStateBehaviours();
}  // namespace bombard
