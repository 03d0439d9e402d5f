#include "content/Behaviours.h"
#include "platform/Binding.h"

namespace bombard {
void RegisterShellBehaviours() {
  // platform::RegisterBehaviour<ClassName>(); for each class of this folder
}
}  // namespace bombard
