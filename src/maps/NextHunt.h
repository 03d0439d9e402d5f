#pragma once
// The boss result panel, after a boss beaten for the first time, offers "다음 사냥터로": the newest
// open map, chosen through the map screen's own operations (its choose-rate gate opened, then its
// choice of that map: the same clearing of the field, kill counter and spawn as a tap on its list).
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace bombard {

class Battle;

// On an object shown at all times (the combat HUD), beside the result panel.

class NextHunt : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(NextHunt)

  Battle* battle = nullptr;
  platform::GameObject* Result = nullptr;  // the boss result panel
  platform::GameObject* Next = nullptr;    // the "다음 사냥터로" control on it

  void Created() override;
  // Every frame: while the panel is hidden, remembers the first clears; while it is shown, shows
  // the control exactly when a first clear came since (a map opened) and a newer map than the
  // current one is open.
  void Frame() override;
  // The control: goes to the newest open map.
  void Go();

 private:
  float clears_ = 0;  // boss_Clear while the panel was last hidden
};

}  // namespace bombard
