#pragma once
// Registers every behaviour class of the game with the binding registry, by name. Idempotent.
namespace bombard::content {
void RegisterAllBehaviours();
}  // namespace bombard::content
