/*
 * Runs seven upgrade lines whose levels, prices, values and growth factors live in the shared data
 * store, so the labels can be rebuilt from it at any time. An attempt goes through Pay; when the
 * gold covers the price, it raises the stat, sets the growth factor from the old price, multiplies
 * the price by it, and stores the next value and the level. Refresh then redraws the texts,
 * whether or not the payment went through. Shown only hides controls and covers, while Marks
 * compares gold with prices and touches no text.
 */
#include "upgrades/Strengthen.h"

#include "combat/CombatTextManage.h"
#include "combat/ControlSwitch.h"
#include "state/DataController.h"
#include "state/FormatGold.h"
#include "state/GeneralText.h"
#include "state/Rounding.h"

namespace bombard {

namespace {

constexpr const char* kNoGold = "골드가 부족합니다.";

// Growth factor per price band (rows) and column A, B, C.
constexpr float kBandFactor[5][3] = {
    {1.5f, 1.5f, 1.5f},
    {1.1f, 1.3f, 1.1f},
    {1.05f, 1.1f, 1.05f},
    {1.02f, 1.04f, 1.03f},
    {1.01f, 1.02f, 1.01f},
};
constexpr int kColumnA = 0, kColumnB = 1, kColumnC = 2;


// "201%"-style whole percentage of a multiplier.
std::string WholePercent(float multiplier) { return GeneralText(RoundHalfEven(multiplier * 100.0f)); }
// "1.01"-style percentage or seconds, to two decimals.
std::string TwoDecimals(float value) { return GeneralText(RoundHalfEven(value * 100.0f) / 100.0f); }

}  // namespace

void Strengthen::Describe(platform::Describer<Strengthen>& d) {
  d.field("DamageLevel", &Strengthen::DamageLevel)
      .field("DamagePrice", &Strengthen::DamagePrice)
      .field("Damage", &Strengthen::Damage)
      .field("CriticalLevel", &Strengthen::CriticalLevel)
      .field("CriticalPrice", &Strengthen::CriticalPrice)
      .field("Critical", &Strengthen::Critical)
      .field("CriticalperLevel", &Strengthen::CriticalperLevel)
      .field("CriticalperPrice", &Strengthen::CriticalperPrice)
      .field("Criticalper", &Strengthen::Criticalper)
      .field("FeverLevel", &Strengthen::FeverLevel)
      .field("FeverPrice", &Strengthen::FeverPrice)
      .field("Fever", &Strengthen::Fever)
      .field("DroneLevel", &Strengthen::DroneLevel)
      .field("DronePrice", &Strengthen::DronePrice)
      .field("Drone", &Strengthen::Drone)
      .field("DroneCriticalLevel", &Strengthen::DroneCriticalLevel)
      .field("DroneCriticalPrice", &Strengthen::DroneCriticalPrice)
      .field("DroneCritical", &Strengthen::DroneCritical)
      .field("DroneCriticalperLevel", &Strengthen::DroneCriticalperLevel)
      .field("DroneCriticalperPrice", &Strengthen::DroneCriticalperPrice)
      .field("DroneCriticalper", &Strengthen::DroneCriticalper)
      .field("CriticalperButton", &Strengthen::CriticalperButton)
      .field("Drone_CriticalperButton", &Strengthen::Drone_CriticalperButton)
      .field("FeverButton", &Strengthen::FeverButton)
      .field("Drone_Lock", &Strengthen::Drone_Lock)
      .field("Mark", &Strengthen::Mark)
      .field("arrDecimal", &Strengthen::arrDecimal)
      .op("DamageUp", &Strengthen::DamageUp)
      .op("CriticalUp", &Strengthen::CriticalUp)
      .op("CriticalperUp", &Strengthen::CriticalperUp)
      .op("FeverUp", &Strengthen::FeverUp)
      .op("DroneUp", &Strengthen::DroneUp)
      .op("Drone_CriticalUp", &Strengthen::Drone_CriticalUp)
      .op("Drone_CriticalperUp", &Strengthen::Drone_CriticalperUp)
      .op("D_BLS", &Strengthen::D_BLS)
      .op("C_BLS", &Strengthen::C_BLS)
      .op("CP_BLS", &Strengthen::CP_BLS)
      .op("F_BLS", &Strengthen::F_BLS)
      .op("Dr_BLS", &Strengthen::Dr_BLS)
      .op("DC_BLS", &Strengthen::DC_BLS)
      .op("DCP_BLS", &Strengthen::DCP_BLS)
      .op("Refresh", &Strengthen::Refresh)
      .op("Marks", &Strengthen::Marks);
}

float Strengthen::BandFactor(float price, int column, float current) {
  if (column < 0 || column > 2) return current;
  // Every band that holds sets the factor, so where two meet (100000000, 150000000) the later wins.
  float factor = current;
  // Upgrades store rounded prices, so the gap between 100000 and 100001 concerns only a fractional
  // price, which keeps the current factor, as does a price below 1. In column A, 100000 gives 1.5
  // and 150000 gives 1.1.
  if (price >= 1.0f && price <= 100000.0f) factor = kBandFactor[0][column];
  if (price >= 100001.0f && price <= 1000000.0f) factor = kBandFactor[1][column];
  if (price >= 1000001.0f && price <= 100000000.0f) factor = kBandFactor[2][column];
  if (price >= 100000000.0f && price <= 150000000.0f) factor = kBandFactor[3][column];
  if (price >= 150000000.0f) factor = kBandFactor[4][column];
  return factor;
}

// The qualified name is needed: a bare FormatGold here would find this member and call itself
// without end.
std::string Strengthen::FormatGold(float gold) const { return bombard::FormatGold(gold); }

void Strengthen::Created() {
  arrDecimal.assign(GoldUnits().begin(), GoldUnits().end());
  Refresh();
}

void Strengthen::Shown() {
  auto& dc = DataController::Instance();
  if (dc.Criticalper() >= kChanceCap) SetShown(CriticalperButton, false);
  // Fever is capped by its level, unlike the chance lines, which are capped by the value itself.
  if (dc.FeverLevel() >= kFeverCap) SetShown(FeverButton, false);
  // Only exactly 1 counts as owned; the covers are hidden here and not brought back.
  if (dc.Drone_Check() == 1.0f)
    for (auto* cover : Drone_Lock) SetShown(cover, false);
}

// --- Growth factors: each reads the price about to be raised ---

void Strengthen::D_BLS() {
  auto& dc = DataController::Instance();
  // The stored factor is the fallback, so a price outside the bands leaves it as it was. This must
  // run before the price is rewritten: buying at 100000 uses 1.5, while the raised price of 150000
  // would give 1.1.
  dc.S_Damage(BandFactor(dc.DamagePrice(), kColumnA, dc.S_Damage()));
}
void Strengthen::C_BLS() {
  auto& dc = DataController::Instance();
  dc.S_Critical(BandFactor(dc.CriticalPrice(), kColumnA, dc.S_Critical()));
}
void Strengthen::CP_BLS() {
  auto& dc = DataController::Instance();
  dc.S_Criticalper(BandFactor(dc.CriticalperPrice(), kColumnB, dc.S_Criticalper()));
}
void Strengthen::F_BLS() {
  auto& dc = DataController::Instance();
  dc.S_Fever(BandFactor(dc.FeverPrice(), kColumnB, dc.S_Fever()));
}
void Strengthen::Dr_BLS() {
  auto& dc = DataController::Instance();
  dc.S_Drone(BandFactor(dc.Drone_Price(), kColumnA, dc.S_Drone()));
}
void Strengthen::DC_BLS() {
  auto& dc = DataController::Instance();
  dc.S_DC(BandFactor(dc.Drone_CriticalPrice(), kColumnA, dc.S_DC()));
}
void Strengthen::DCP_BLS() {
  auto& dc = DataController::Instance();
  // Column C stands apart from A only in the fourth band: a price of 120000000 gives 1.03 here and
  // 1.02 there.
  dc.S_DCP(BandFactor(dc.Drone_CriticalperPrice(), kColumnC, dc.S_DCP()));
}

// --- Upgrade attempts ---

bool Strengthen::Pay(float price) {
  auto& dc = DataController::Instance();
  const float gold = dc.Gold();
  // A price equal to the gold is affordable and leaves 0; a NaN on either side is refused.
  if (gold >= price) {
    dc.Gold(gold - price);
    return true;
  }
  HubNotify(kNoGold);
  return false;
}

void Strengthen::DamageUp() {
  HubClick();
  auto& dc = DataController::Instance();
  if (Pay(dc.DamagePrice())) {
    // The old level is the gain, kept in a local because later steps still need it. Damage 10 at
    // level 5 becomes 15, with next value 21 and level 6.
    const float level = dc.DamageLevel();
    dc.Damage(dc.Damage() + level);
    D_BLS();
    dc.DamagePrice(RoundHalfEven(dc.DamagePrice() * dc.S_Damage()));
    // Reads the damage just raised, so it must follow the raise; the gain previewed is the one the
    // next purchase adds.
    dc.NextDamage(dc.Damage() + (level + 1.0f));
    dc.DamageLevel(level + 1.0f);
  }
  Refresh();
}

void Strengthen::CriticalUp() {
  HubClick();
  auto& dc = DataController::Instance();
  if (Pay(dc.CriticalPrice())) {
    const float level = dc.CriticalLevel();
    // The gain is the level in hundredths: at level 5, 2.00 becomes 2.05 with next value 2.11,
    // shown as 205% -> 211%.
    dc.Critical(dc.Critical() + level / 100.0f);
    C_BLS();
    dc.CriticalPrice(RoundHalfEven(dc.CriticalPrice() * dc.S_Critical()));
    dc.NextCritical(dc.Critical() + (level + 1.0f) / 100.0f);
    dc.CriticalLevel(level + 1.0f);
  }
  Refresh();
}

void Strengthen::CriticalperUp() {
  HubClick();
  auto& dc = DataController::Instance();
  if (Pay(dc.CriticalperPrice())) {
    const float level = dc.CriticalperLevel();
    // A flat 0.01 percentage points at any level, so 100 purchases add 1%.
    dc.Criticalper(dc.Criticalper() + 0.01f);
    CP_BLS();
    dc.CriticalperPrice(RoundHalfEven(dc.CriticalperPrice() * dc.S_Criticalper()));
    // The next value advances by its own step instead of being derived from the current one, so
    // both must move by the same amount to keep their distance.
    dc.NextCriticalper(dc.NextCriticalper() + 0.01f);
    dc.CriticalperLevel(level + 1.0f);
    // Tested after the raise, so the purchase that reaches 100 hides the control at once.
    if (dc.Criticalper() >= kChanceCap) SetShown(CriticalperButton, false);
  }
  Refresh();
}

void Strengthen::FeverUp() {
  HubClick();
  auto& dc = DataController::Instance();
  if (Pay(dc.FeverPrice())) {
    const float level = dc.FeverLevel();
    // FeverTime and Fever rise by the same step; the screen shows Fever, in seconds, so 100
    // purchases add one second.
    dc.FeverTime(dc.FeverTime() + 0.01f);
    dc.Fever(dc.Fever() + 0.01f);
    F_BLS();
    dc.FeverPrice(RoundHalfEven(dc.FeverPrice() * dc.S_Fever()));
    dc.NextFever(dc.NextFever() + 0.01f);
    dc.FeverLevel(level + 1.0f);
    // Reads the level just stored, so the purchase made at level 949 hides the control.
    if (dc.FeverLevel() >= kFeverCap) SetShown(FeverButton, false);
  }
  Refresh();
}

void Strengthen::DroneUp() {
  HubClick();
  auto& dc = DataController::Instance();
  if (Pay(dc.Drone_Price())) {
    const float level = dc.Drone_Level();
    // Drone attack gains a flat 1 whatever the level, unlike bomb damage: attack 10 at level 5
    // becomes 11, not 15.
    dc.Drone_Attack(dc.Drone_Attack() + 1.0f);
    Dr_BLS();
    dc.Drone_Price(RoundHalfEven(dc.Drone_Price() * dc.S_Drone()));
    dc.Next_Drone_Attack(dc.Next_Drone_Attack() + 1.0f);
    dc.Drone_Level(level + 1.0f);
  }
  Refresh();
}

void Strengthen::Drone_CriticalUp() {
  HubClick();
  auto& dc = DataController::Instance();
  if (Pay(dc.Drone_CriticalPrice())) {
    const float level = dc.Drone_CriticalLevel();
    // Same rule as CriticalUp, on the drone's own values: at level 10, 1.50 becomes 1.60 and the
    // next value 1.71.
    dc.Drone_Critical(dc.Drone_Critical() + level / 100.0f);
    DC_BLS();
    dc.Drone_CriticalPrice(RoundHalfEven(dc.Drone_CriticalPrice() * dc.S_DC()));
    dc.Drone_NextCritical(dc.Drone_Critical() + (level + 1.0f) / 100.0f);
    dc.Drone_CriticalLevel(level + 1.0f);
  }
  Refresh();
}

void Strengthen::Drone_CriticalperUp() {
  HubClick();
  auto& dc = DataController::Instance();
  if (Pay(dc.Drone_CriticalperPrice())) {
    const float level = dc.Drone_CriticalperLevel();
    dc.Drone_Criticalper(dc.Drone_Criticalper() + 0.01f);
    DCP_BLS();
    dc.Drone_CriticalperPrice(RoundHalfEven(dc.Drone_CriticalperPrice() * dc.S_DCP()));
    dc.Drone_NextCriticalper(dc.Drone_NextCriticalper() + 0.01f);
    dc.Drone_CriticalperLevel(level + 1.0f);
    if (dc.Drone_Criticalper() >= kChanceCap) SetShown(Drone_CriticalperButton, false);
  }
  Refresh();
}

// --- Drawing ---

void Strengthen::Refresh() {
  auto& dc = DataController::Instance();
  const std::string arrow = " -> ";
  SetLabelText(DamageLevel, "공격력 LV. " + FormatGold(dc.DamageLevel()));
  SetLabelText(DamagePrice, FormatGold(RoundHalfEven(dc.DamagePrice())));
  SetLabelText(Damage, FormatGold(dc.Damage()) + arrow + FormatGold(dc.NextDamage()));
  SetLabelText(CriticalLevel, "크리티컬 공격력 LV. " + FormatGold(dc.CriticalLevel()));
  SetLabelText(CriticalPrice, FormatGold(RoundHalfEven(dc.CriticalPrice())));
  // A multiplier is shown in whole percent, a chance to two decimals because one purchase moves it
  // by only 0.01.
  SetLabelText(Critical, WholePercent(dc.Critical()) + "%" + arrow + WholePercent(dc.NextCritical()) + "%");
  SetLabelText(CriticalperLevel, "크리티컬 확률 LV. " + FormatGold(dc.CriticalperLevel()));
  SetLabelText(CriticalperPrice, FormatGold(RoundHalfEven(dc.CriticalperPrice())));
  SetLabelText(Criticalper, TwoDecimals(dc.Criticalper()) + "%" + arrow + TwoDecimals(dc.NextCriticalper()) + "%");
  SetLabelText(FeverLevel, "폭주하는 비행기 LV. " + FormatGold(dc.FeverLevel()));
  SetLabelText(FeverPrice, FormatGold(RoundHalfEven(dc.FeverPrice())));
  SetLabelText(Fever, TwoDecimals(dc.Fever()) + "초" + arrow + TwoDecimals(dc.NextFever()) + "초");
  SetLabelText(DroneLevel, "드론 공격력 LV. " + FormatGold(dc.Drone_Level()));
  SetLabelText(DronePrice, FormatGold(RoundHalfEven(dc.Drone_Price())));
  SetLabelText(Drone, FormatGold(dc.Drone_Attack()) + arrow + FormatGold(dc.Next_Drone_Attack()));
  SetLabelText(DroneCriticalLevel, "드론 크리티컬 공격력 LV. " + FormatGold(dc.Drone_CriticalLevel()));
  SetLabelText(DroneCriticalPrice, FormatGold(RoundHalfEven(dc.Drone_CriticalPrice())));
  SetLabelText(DroneCritical,
          WholePercent(dc.Drone_Critical()) + "%" + arrow + WholePercent(dc.Drone_NextCritical()) + "%");
  SetLabelText(DroneCriticalperLevel, "드론 크리티컬 확률 LV. " + FormatGold(dc.Drone_CriticalperLevel()));
  SetLabelText(DroneCriticalperPrice, FormatGold(RoundHalfEven(dc.Drone_CriticalperPrice())));
  SetLabelText(DroneCriticalper,
          TwoDecimals(dc.Drone_Criticalper()) + "%" + arrow + TwoDecimals(dc.Drone_NextCriticalper()) + "%");
  // Hiding a control leaves its line's texts alone, so a capped line still shows its final values.
  // Fever's control is hidden by Shown and FeverUp instead.
  if (dc.Criticalper() >= kChanceCap) SetShown(CriticalperButton, false);
  if (dc.Drone_Criticalper() >= kChanceCap) SetShown(Drone_CriticalperButton, false);
}

void Strengthen::Marks() {
  if (!Mark) return;  // a layout without the badge
  auto& dc = DataController::Instance();
  const float gold = dc.Gold();
  // One affordable price is enough: with gold 500 and prices 800, 600, 450 and 900 the badge
  // lights. Drone prices are left out, so they alone never light it.
  const bool covered = gold >= dc.DamagePrice() || gold >= dc.CriticalPrice() ||
                       gold >= dc.CriticalperPrice() || gold >= dc.FeverPrice();
  Mark->SetActive(covered);
}

}  // namespace bombard
