#pragma once
// Registers the behaviour classes of the draw screen with the binding registry, by name.
namespace bombard {
void RegisterDrawBehaviours();
}  // namespace bombard
