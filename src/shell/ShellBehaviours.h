#pragma once
// Registers the behaviour classes of the intro, settings and menus with the binding registry, by name.
namespace bombard {
void RegisterShellBehaviours();
}  // namespace bombard
