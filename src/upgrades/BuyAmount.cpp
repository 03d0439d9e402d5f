/*
 * Turns one press on an upgrade line into a number of upgrades. Choose stores an index and
 * recolours the choices through Mark, and Buy looks the amount up at the moment of the press and
 * hands it to Strengthen::UpgradeTimes.
 */
#include "upgrades/BuyAmount.h"

#include "combat/ControlSwitch.h"
#include "combat/CombatTextManage.h"
#include "upgrades/Strengthen.h"

namespace bombard {

namespace {
constexpr platform::Color kChosen{242, 178, 51, 255};
constexpr platform::Color kOther{61, 79, 112, 255};
constexpr platform::Color kChosenInk{58, 36, 0, 255};  // dark on the gold face
constexpr platform::Color kOtherInk = platform::Color::White();
}  // namespace

void BuyAmount::Describe(platform::Describer<BuyAmount>& d) {
  d.field("strengthen", &BuyAmount::strengthen).required()
      .field("Choices", &BuyAmount::Choices)
      .field("amounts", &BuyAmount::amounts).same_length_as("Choices")
      .field("chosen", &BuyAmount::chosen)
      .op("Choose", &BuyAmount::Choose)
      .op("Buy", &BuyAmount::Buy);
}

void BuyAmount::Choose(int32_t what) {
  HubClick();
  if (what < 0 || size_t(what) >= amounts.size()) return;
  chosen = what;
  Mark();
}

void BuyAmount::Buy(int32_t line) {
  // A chosen index outside amounts, as with an empty list, buys one upgrade. An amount of 0 is
  // passed on as it is, and UpgradeTimes turns it into its own upper limit.
  const int32_t times = chosen >= 0 && size_t(chosen) < amounts.size() ? amounts[size_t(chosen)] : 1;
  strengthen->UpgradeTimes(line, times);
}

void BuyAmount::Mark() {
  for (size_t i = 0; i < Choices.size(); ++i) {
    platform::GameObject* c = Choices[i];
    const bool on = int32_t(i) == chosen;
    SetTint(c, on ? kChosen : kOther);
    if (c && c->label) c->label->color = on ? kChosenInk : kOtherInk;
  }
}

}  // namespace bombard
