/*
 * Makes DataController, the behaviour holding the stored values, known to the binding registry.
 */
#include "state/StateBehaviours.h"

#include "platform/engine/Binding.h"
#include "state/DataController.h"

namespace bombard {
void RegisterStateBehaviours() { platform::RegisterBehaviour<DataController>(); }
}  // namespace bombard
