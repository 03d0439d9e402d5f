/*
 * Runs a holder's named step through the scene's timed calls and forwards each step to the upgrade
 * screen through a member pointer.
 */
#include "upgrades/HoldRepeat.h"

#include "platform/engine/Scene.h"
#include "upgrades/Strengthen.h"

namespace bombard {

void HoldRepeat::Start(platform::Behaviour& holder, const char* step) {
  holder.scene().calls().Repeat(&holder, step, kFirstDelay, kPeriod);
}

void HoldRepeat::Stop(platform::Behaviour& holder) { holder.scene().calls().CancelAll(&holder); }

void HoldRepeat::Step(const platform::Behaviour& holder, const char* step, Strengthen* screen, Upgrade upgrade) {
  if (!screen) {
    holder.Missing("strengthen", step);
    return;
  }
  (screen->*upgrade)();
}

void HoldRepeat::Step(const platform::Behaviour& holder, const char* step, Strengthen* screen, Upgrade upgrade,
                      float value, float cap) {
  // The negated test also holds back a NaN value. A null screen goes on to the other overload,
  // which reports it.
  if (screen && !(value <= cap)) return;
  Step(holder, step, screen, upgrade);
}

}  // namespace bombard
