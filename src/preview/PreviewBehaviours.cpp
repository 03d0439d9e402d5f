/*
 * Makes the six preview behaviour classes known to the engine through one call,
 * RegisterPreviewBehaviours.
 */
#include "preview/PreviewBehaviours.h"

#include "platform/engine/Binding.h"
#include "preview/AnimatioEventSender.h"
#include "preview/Animator.h"
#include "preview/DemoController.h"
#include "preview/Demo_Option_Dropdrown.h"
#include "preview/Demo_Option_SwitchBtn.h"
#include "preview/GameManager.h"

namespace bombard {
// Each class is named as a template argument, so a new preview behaviour needs its header above
// and its own line here.
void RegisterPreviewBehaviours() {
  platform::RegisterBehaviour<Animator>();
  platform::RegisterBehaviour<GameManager>();
  platform::RegisterBehaviour<AnimatioEventSender>();
  platform::RegisterBehaviour<DemoController>();
  platform::RegisterBehaviour<Demo_Option_Dropdrown>();
  platform::RegisterBehaviour<Demo_Option_SwitchBtn>();
}
}  // namespace bombard
