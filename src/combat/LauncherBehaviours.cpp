/*
 * Registers Bomb, BombSpawn and HoldFire with the platform in one call; HoldFire reads its
 * BombSpawn's AtkSpeed before firing.
 */
#include "combat/CombatBehaviours.h"

#include "combat/Bomb.h"
#include "combat/BombSpawn.h"
#include "combat/HoldFire.h"
#include "platform/engine/Binding.h"

namespace bombard {
void RegisterLauncherBehaviours() {
  platform::RegisterBehaviour<Bomb>();
  platform::RegisterBehaviour<BombSpawn>();
  platform::RegisterBehaviour<HoldFire>();
}
}  // namespace bombard
