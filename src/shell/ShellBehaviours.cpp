#include "content/Behaviours.h"
#include "platform/Binding.h"
#include "shell/ButtonAnimation.h"

namespace bombard {
void RegisterShellBehaviours() {
  platform::RegisterBehaviour<ButtonAnimation>();
}
}  // namespace bombard
