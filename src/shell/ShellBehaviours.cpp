/*
 * Enters the shell's behaviour classes into the platform's binding registry, one call per type. It
 * keeps no state of its own; a new shell behaviour needs its header included and a call added here
 * to be registered with the others.
 */
#include "shell/ShellBehaviours.h"

#include "platform/engine/Binding.h"
#include "shell/AffordCue.h"
#include "shell/ButtonAnimation.h"
#include "shell/FirstGoals.h"
#include "shell/Intro.h"
#include "shell/MenuHighlight.h"
#include "shell/Setting.h"
#include "shell/SoundVolume.h"
#include "shell/Statistics.h"
#include "shell/UIManager.h"

namespace bombard {
void RegisterShellBehaviours() {
  platform::RegisterBehaviour<ButtonAnimation>();
  platform::RegisterBehaviour<UIManager>();
  platform::RegisterBehaviour<Intro>();
  platform::RegisterBehaviour<Setting>();
  platform::RegisterBehaviour<MenuHighlight>();
  platform::RegisterBehaviour<AffordCue>();
  platform::RegisterBehaviour<FirstGoals>();
  platform::RegisterBehaviour<Statistics>();
  platform::RegisterBehaviour<SoundVolume>();
}
}  // namespace bombard
