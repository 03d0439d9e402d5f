#pragma once
// Registers the behaviour classes of the maps and the dungeon with the binding registry, by name.
namespace bombard {
void RegisterMapBehaviours();
}  // namespace bombard
