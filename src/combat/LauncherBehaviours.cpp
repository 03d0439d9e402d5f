#include "content/Behaviours.h"
#include "combat/Bomb.h"
#include "platform/Binding.h"

namespace bombard {
void RegisterLauncherBehaviours() {
  platform::RegisterBehaviour<Bomb>();
}
}  // namespace bombard
