/*
 * Makes the battle's behaviour classes known to the binding registry in one call. Each line
 * instantiates RegisterBehaviour for one class, which is why every class header is included here.
 * Bomb and BombSpawn are not in this list, and the launcher has a separate call in the header.
 */
#include "combat/CombatBehaviours.h"

#include "combat/BarReadout.h"
#include "combat/BossTimer.h"
#include "combat/Bullet.h"
#include "combat/Bullet2.h"
#include "combat/CombatTextManage.h"
#include "combat/Damage.h"
#include "combat/Damage_Spawn.h"
#include "combat/DestroyEffect.h"
#include "combat/Dron_Damage.h"
#include "combat/Drone.h"
#include "combat/EffectDie.h"
#include "combat/HIt.h"
#include "combat/Monster.h"
#include "combat/MonsterSpawn.h"
#include "combat/Notification.h"
#include "combat/RockRotation.h"
#include "combat/SelfDestruct.h"
#include "combat/StarCoin.h"
#include "platform/engine/Binding.h"

namespace bombard {
// A new battle behaviour needs its include above and a line of its own here.
void RegisterCombatBehaviours() {
  platform::RegisterBehaviour<MonsterSpawn>();
  platform::RegisterBehaviour<BossTimer>();
  platform::RegisterBehaviour<Monster>();
  platform::RegisterBehaviour<HIt>();
  platform::RegisterBehaviour<Damage>();
  platform::RegisterBehaviour<Damage_Spawn>();
  platform::RegisterBehaviour<CombatTextManage>();
  platform::RegisterBehaviour<StarCoin>();
  platform::RegisterBehaviour<Notification>();
  platform::RegisterBehaviour<EffectDie>();
  platform::RegisterBehaviour<DestroyEffect>();
  platform::RegisterBehaviour<SelfDestruct>();
  platform::RegisterBehaviour<BarReadout>();
  platform::RegisterBehaviour<RockRotation>();
  platform::RegisterBehaviour<Drone>();
  platform::RegisterBehaviour<Bullet>();
  // Deriving from Bullet does not cover Bullet2: it has its own Describe and its own line.
  platform::RegisterBehaviour<Bullet2>();
  platform::RegisterBehaviour<Dron_Damage>();
}
}  // namespace bombard
