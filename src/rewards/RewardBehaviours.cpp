/*
 * Enters five behaviour types in the binding registry in one call; a reward class added later
 * needs its own line here to be registered with them.
 */
#include "rewards/RewardBehaviours.h"

#include "platform/engine/Binding.h"
#include "rewards/ADService.h"
#include "rewards/Achievements.h"
#include "rewards/Ad.h"
#include "rewards/Purchase.h"
#include "rewards/Shop.h"

namespace bombard {
void RegisterRewardBehaviours() {
  platform::RegisterBehaviour<Achievements>();
  platform::RegisterBehaviour<Shop>();
  platform::RegisterBehaviour<ADService>();
  platform::RegisterBehaviour<Ad>();
  platform::RegisterBehaviour<Purchase>();
}
}  // namespace bombard
