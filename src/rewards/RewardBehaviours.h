#pragma once
// Registers the behaviour classes of the shop, missions and video rewards with the binding registry, by name.
namespace bombard {
void RegisterRewardBehaviours();
}  // namespace bombard
