#pragma once
// Press-and-hold on an upgrade control, shared by the four LongClick_ classes: half a second after
// the press the holder's step runs, then every 0.05 s until a release cancels every pending call of
// the holder. Each step makes one upgrade attempt on the upgrade screen.
#include "platform/engine/Behaviour.h"

namespace bombard {

class Strengthen;

class HoldRepeat {
 public:
  static constexpr double kFirstDelay = 0.5;
  static constexpr double kPeriod = 0.05;

  // Pointer down: starts a repeat of the holder's operation `step` (a second press starts a second).
  static void Start(platform::Behaviour& holder, const char* step);
  // Pointer up: ends every repeat of the holder, also one running on another of its controls.
  static void Stop(platform::Behaviour& holder);
  // One step: `upgrade` on the holder's upgrade screen. A capped line passes `value` and `cap`: the
  // attempt goes through while value is at most cap (one more at the cap itself), and past it the
  // step only waits for the release. An unwired screen is told to the scene's problems.
  using Upgrade = void (Strengthen::*)();
  static void Step(const platform::Behaviour& holder, const char* step, Strengthen* screen, Upgrade upgrade);
  static void Step(const platform::Behaviour& holder, const char* step, Strengthen* screen, Upgrade upgrade,
                   float value, float cap);
};

}  // namespace bombard
