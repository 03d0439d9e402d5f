/*
 * Registers DataController as a platform behaviour when RegisterStateBehaviours is called.
 */
#include "content/Behaviours.h"
#include "platform/Binding.h"
#include "state/DataController.h"

namespace bombard {
void RegisterStateBehaviours() { platform::RegisterBehaviour<DataController>(); }
}  // namespace bombard
