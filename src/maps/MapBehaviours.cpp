#include "content/Behaviours.h"
#include "maps/Battle.h"
#include "platform/Binding.h"

namespace bombard {
void RegisterMapBehaviours() {
  // platform::RegisterBehaviour<ClassName>(); for each class of this folder
  platform::RegisterBehaviour<Battle>();
}
}  // namespace bombard
