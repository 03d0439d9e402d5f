#include "combat/Damage.h"

#include "combat/ControlSwitch.h"
#include "combat/Monster.h"
#include "platform/engine/Scene.h"
#include "state/DataController.h"
#include "state/FormatGold.h"
#include "state/Rounding.h"

namespace bombard {

void Damage::Describe(platform::Describer<Damage>& d) { DescribeNumber(d); }

void Damage::Created() {
  StartNumber();
  DataController& dc = DataController::Instance();
  // The same figure the monster took: same formula, same rounding, same stored roll. It is worked
  // out as the number is placed, right after its own hit, so a second hit in the same physics step
  // cannot make it show that hit's figure instead.
  SetLabelText(Damage_text, FormatGold(RoundHalfEven(Monster::BombDamage(dc.AD_Damage()))));
  const float chance = dc.Criticalper();
  if (dc.CriticalperRandomIndex() <= chance + chance * dc.RelicCriticalper_x())
    SetLabelText(Damage_text,
                 "<color=#ff0000>" + FormatGold(RoundHalfEven(Monster::BombDamage(dc.Critical()))) + "</color>");
}

}  // namespace bombard
