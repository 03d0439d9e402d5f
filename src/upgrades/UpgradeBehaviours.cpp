#include "content/Behaviours.h"
#include "platform/Binding.h"

namespace bombard {
void RegisterUpgradeBehaviours() {
  // platform::RegisterBehaviour<ClassName>(); for each class of this folder
}
}  // namespace bombard
