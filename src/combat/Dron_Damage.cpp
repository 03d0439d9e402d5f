/*
 * Works out a drone hit's damage again from the stored stats and roll to label it.
 */
#include "combat/Dron_Damage.h"

#include "combat/ControlSwitch.h"
#include "combat/Monster.h"
#include "state/Rounding.h"

namespace bombard {

void Dron_Damage::Describe(platform::Describer<Dron_Damage>& d) { DescribeNumber(d); }

void Dron_Damage::Created() {
  StartNumber();
  bool critical = false;
  // This call also fills critical, so it must precede the colour choice.
  const std::string figure = FormatGold(RoundHalfEven(Monster::DroneDamage(&critical)));
  SetLabelText(Damage_text, critical ? "<color=#ff0000>" + figure + "</color>" : figure);
}

}  // namespace bombard
