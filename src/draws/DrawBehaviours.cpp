#include "draws/DrawBehaviours.h"

#include "draws/DrawOdds.h"
#include "draws/DrawTable.h"
#include "draws/Gotcha.h"
#include "platform/engine/AnimationPlayer.h"
#include "platform/engine/Binding.h"

namespace bombard {
void RegisterDrawBehaviours() {
  platform::RegisterBehaviour<Gotcha>();
  platform::RegisterBehaviour<DrawTable>();
  platform::RegisterBehaviour<DrawOdds>();
  // The engine's animation player; the draw screen is its first user.
  platform::RegisterBehaviour<platform::AnimationPlayer>();
}
}  // namespace bombard
