/*
 * Hands the behaviour classes of the upgrade screens to the engine's binding, one template call
 * for each class. Nothing here finds classes by itself, so a new behaviour needs both its header
 * among the includes and its own line in the function.
 */
#include "upgrades/UpgradeBehaviours.h"

#include "platform/engine/Binding.h"
#include "upgrades/Airplane.h"
#include "upgrades/BuyAmount.h"
#include "upgrades/LongClick_Critical.h"
#include "upgrades/LongClick_CriticalPer.h"
#include "upgrades/LongClick_Damage.h"
#include "upgrades/LongClick_Fever.h"
#include "upgrades/Relic.h"
#include "upgrades/Strengthen.h"

namespace bombard {
void RegisterUpgradeBehaviours() {
  platform::RegisterBehaviour<Airplane>();
  // platform::RegisterBehaviour<ClassName>(); for each class of this folder
  platform::RegisterBehaviour<Strengthen>();
  platform::RegisterBehaviour<LongClick_Damage>();
  platform::RegisterBehaviour<LongClick_Critical>();
  platform::RegisterBehaviour<LongClick_CriticalPer>();
  platform::RegisterBehaviour<LongClick_Fever>();
  platform::RegisterBehaviour<Relic>();
  platform::RegisterBehaviour<BuyAmount>();
}
}  // namespace bombard
