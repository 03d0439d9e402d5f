#pragma once
// Sits on the preview's model: the animations call its 25 event operations at their key frames,
// and each passes the call on to the GameManager in use.
#include "platform/engine/Behaviour.h"
#include "preview/GameManager.h"

namespace bombard {

class AnimatioEventSender : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(AnimatioEventSender)
  bool WantsFrame() const override { return false; }

  template <int I>
  void Event() {
    if (GameManager::Gm) GameManager::Gm->Event<I>();
  }
};

}  // namespace bombard
