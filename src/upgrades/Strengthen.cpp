/*
 * Sells upgrades for gold on seven lines that share one body, driven by the kLines table of store
 * keys and growth rules. A press comes in through Upgrade for one step or UpgradeTimes for
 * several, and both call Step, which pays, raises the value, renews the growth factor and then
 * raises the price, the next value and the level. Prices, levels and values live in
 * DataController, so Refresh can redraw the labels from there after each press. Lines with a cap
 * have their control hidden once the cap is reached, and nothing here shows it again.
 */
#include "upgrades/Strengthen.h"

#include "combat/CombatTextManage.h"
#include "combat/ControlSwitch.h"
#include "combat/FeedbackCue.h"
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
// Column A serves damage, critical damage and both of their drone counterparts, B the critical
// chance and the fever, C the drone critical chance. From the second row on, B grows fastest.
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

// Looks up the growth factor for a price: in column B, 50000 gives 1.5 and 500000 gives 1.3. The
// current factor comes back unchanged for a column outside 0..2, a price below 1, or a fraction
// between two bands such as 100000.5.
float Strengthen::BandFactor(float price, int column, float current) {
  if (column < 0 || column > 2) return current;
  // Every band that holds sets the factor, so where two meet (100000000, 150000000) the later wins.
  float factor = current;
  if (price >= 1.0f && price <= 100000.0f) factor = kBandFactor[0][column];
  if (price >= 100001.0f && price <= 1000000.0f) factor = kBandFactor[1][column];
  if (price >= 1000001.0f && price <= 100000000.0f) factor = kBandFactor[2][column];
  if (price >= 100000000.0f && price <= 150000000.0f) factor = kBandFactor[3][column];
  if (price >= 150000000.0f) factor = kBandFactor[4][column];
  return factor;
}

// The namespace must be spelled out, since the plain name would find this member and call itself
// without end.
std::string Strengthen::FormatGold(float gold) const { return bombard::FormatGold(gold); }

void Strengthen::Created() {
  arrDecimal.assign(GoldUnits().begin(), GoldUnits().end());
  Refresh();
}

void Strengthen::Shown() {
  auto& dc = DataController::Instance();
  // This method only hides things and leaves the labels as the last Refresh drew them. The chance
  // line is tested by its value, the fever line by its level.
  if (dc.Criticalper() >= kChanceCap) SetShown(CriticalperButton, false);
  if (dc.FeverLevel() >= kFeverCap) SetShown(FeverButton, false);
  // Buying the drone stores 1 here, so its covers come off when this screen is next shown.
  if (dc.Drone_Check() == 1.0f)
    for (auto* cover : Drone_Lock) SetShown(cover, false);
}

// --- The seven lines ---

// Where a line's price, level, value, next value and growth factor are stored, and how a step
// raises them. One body (Upgrade) runs every line, in the same order of reads and writes for all.
struct Strengthen::Line {
  // The level in these rules is the one before the step. With ByLevel, level 3 and value 10 become
  // value 13 and next 17; the following step adds 4 and lands on that 17.
  enum Growth : uint8_t {
    ByLevel,         // value += level; next = value + (level + 1)
    ByLevelPercent,  // value += level / 100; next = value + (level + 1) / 100
    ByStep,          // value += step; next += step
  };
  // The factor is stored as well because BandFactor falls back on it when no band holds the price.
  DataController::KeyIndex price, level, value, next, factor;
  int column;  // the growth factor's column in the price bands
  Growth growth;
  float step = 0;
  // A second value raised by `step` just before the value (the fever's duration), or kKeyCount.
  DataController::KeyIndex also = DataController::kKeyCount;
  // The stored value whose cap hides the line's control after a step, or kKeyCount.
  DataController::KeyIndex capped = DataController::kKeyCount;
  float cap = 0;
  // A row that sets `capped` must set this too, because Step applies it without a null test.
  platform::GameObject* Strengthen::*control = nullptr;
};

namespace {
using DC = DataController;
}  // namespace

// The row order is the line number that BuyAmount::Buy passes in, 0 damage to 6 drone critical
// chance, so moving a row changes what a control buys. Fever is the one row with a second value,
// and its cap is on the level where the two chance rows cap the value itself.
const Strengthen::Line Strengthen::kLines[kLineCount] = {
    {DC::k_DamagePrice, DC::k_DamageLevel, DC::k_Damage, DC::k_NextDamage, DC::k_S_Damage, kColumnA, Line::ByLevel},
    {DC::k_CriticalPrice, DC::k_CriticalLevel, DC::k_Critical, DC::k_NextCritical, DC::k_S_Critical, kColumnA,
     Line::ByLevelPercent},
    {DC::k_CriticalperPrice, DC::k_CriticalperLevel, DC::k_Criticalper, DC::k_NextCriticalper, DC::k_S_Criticalper,
     kColumnB, Line::ByStep, 0.01f, DC::kKeyCount, DC::k_Criticalper, Strengthen::kChanceCap,
     &Strengthen::CriticalperButton},
    {DC::k_FeverPrice, DC::k_FeverLevel, DC::k_Fever, DC::k_NextFever, DC::k_S_Fever, kColumnB, Line::ByStep, 0.01f,
     DC::k_FeverTime, DC::k_FeverLevel, Strengthen::kFeverCap, &Strengthen::FeverButton},
    {DC::k_Drone_Price, DC::k_Drone_Level, DC::k_Drone_Attack, DC::k_Next_Drone_Attack, DC::k_S_Drone, kColumnA,
     Line::ByStep, 1.0f},
    {DC::k_Drone_CriticalPrice, DC::k_Drone_CriticalLevel, DC::k_Drone_Critical, DC::k_Drone_NextCritical, DC::k_S_DC,
     kColumnA, Line::ByLevelPercent},
    {DC::k_Drone_CriticalperPrice, DC::k_Drone_CriticalperLevel, DC::k_Drone_Criticalper, DC::k_Drone_NextCriticalper,
     DC::k_S_DCP, kColumnC, Line::ByStep, 0.01f, DC::kKeyCount, DC::k_Drone_Criticalper, Strengthen::kChanceCap,
     &Strengthen::Drone_CriticalperButton},
};

// --- Growth factors: each reads the price about to be raised ---

void Strengthen::Grow(const Line& line) {
  auto& dc = DataController::Instance();
  // Has to run before the price is raised, as the band belongs to the price just paid. At 100000
  // column A stores 1.5 and the price becomes 150000; the step after that stores 1.1.
  dc.Number(line.factor, BandFactor(dc.Number(line.price), line.column, dc.Number(line.factor)));
}
// These seven operations renew one line's factor from its current price and buy nothing.
void Strengthen::D_BLS() { Grow(kLines[kDamageLine]); }
void Strengthen::C_BLS() { Grow(kLines[kCriticalLine]); }
void Strengthen::CP_BLS() { Grow(kLines[kCriticalperLine]); }
void Strengthen::F_BLS() { Grow(kLines[kFeverLine]); }
void Strengthen::Dr_BLS() { Grow(kLines[kDroneLine]); }
void Strengthen::DC_BLS() { Grow(kLines[kDroneCriticalLine]); }
void Strengthen::DCP_BLS() { Grow(kLines[kDroneCriticalperLine]); }

// --- Upgrade attempts ---

bool Strengthen::Pay(float price) {
  auto& dc = DataController::Instance();
  const float gold = dc.Gold();
  // Gold equal to the price is enough and leaves 0. When it falls short nothing in the store
  // changes.
  if (gold >= price) {
    dc.Gold(gold - price);
    return true;
  }
  HubNotify(kNoGold);
  return false;
}

// One press, or one step of a held control. The click and the redraw happen even when gold is
// short, the cue only after a paid step.
void Strengthen::Upgrade(const Line& line) {
  HubClick();
  if (Step(line)) Bought(line);
  Refresh();
}

// Buys one upgrade and returns whether it was paid. It neither clicks nor redraws, so UpgradeTimes
// can repeat it within one press.
bool Strengthen::Step(const Line& line) {
  auto& dc = DataController::Instance();
  const bool paid = Pay(dc.Number(line.price));
  if (paid) {
    // Kept from before the step, because the value and the next value are both worked out from it
    // and the stored level moves last.
    const float level = dc.Number(line.level);
    switch (line.growth) {
      case Line::ByLevel:
        dc.Number(line.value, dc.Number(line.value) + level);
        break;
      case Line::ByLevelPercent:
        dc.Number(line.value, dc.Number(line.value) + level / 100.0f);
        break;
      case Line::ByStep:
        // For the fever row this raises FeverTime by the same 0.01 as Fever, which keeps the two
        // in step.
        if (line.also != DC::kKeyCount) dc.Number(line.also, dc.Number(line.also) + line.step);
        dc.Number(line.value, dc.Number(line.value) + line.step);
        break;
    }
    Grow(line);
    // Reads the factor that Grow has just stored. With a factor of 1.5, a price of 100 goes to
    // 150, then 225, then 338 after rounding 337.5.
    dc.Number(line.price, RoundHalfEven(dc.Number(line.price) * dc.Number(line.factor)));
    switch (line.growth) {
      case Line::ByLevel:
        // Reads the value already raised above, so it shows what the following step will reach.
        dc.Number(line.next, dc.Number(line.value) + (level + 1.0f));
        break;
      case Line::ByLevelPercent:
        dc.Number(line.next, dc.Number(line.value) + (level + 1.0f) / 100.0f);
        break;
      case Line::ByStep:
        // Moves on from its own stored number, not from the value, so the distance between the two
        // stays as it was.
        dc.Number(line.next, dc.Number(line.next) + line.step);
        break;
    }
    dc.Number(line.level, level + 1.0f);
    // Tested after the level is stored, since the fever cap is on the level: the very step that
    // reaches the cap hides the control.
    if (line.capped != DC::kKeyCount && dc.Number(line.capped) >= line.cap) SetShown(this->*line.control, false);
  }
  return paid;
}

void Strengthen::Bought(const Line& line) {
  // Rows without a cap have no control in the table, and the cue then gets null.
  CueAtFinger(scene(), platform::Feedback::Upgrade, line.control ? this->*line.control : nullptr);
}

// Buys up to `times` upgrades for one press and returns how many were paid. An index outside the
// table does nothing, not even the click.
int32_t Strengthen::UpgradeTimes(int32_t index, int32_t times) {
  if (index < 0 || index >= kLineCount) return 0;
  const Line& line = kLines[index];
  auto& dc = DataController::Instance();
  HubClick();
  int32_t bought = 0;
  // The first step says so when gold is short; the later ones stop before that. A press buys at most
  // kMostTimes, so a price stored as 0 (which never grows) cannot hold the frame.
  const int32_t most = times > 0 && times < kMostTimes ? times : kMostTimes;
  // A `times` of 0 or less has become kMostTimes by now. With 10 asked and gold for 3, three steps
  // are paid and the gold test below ends the loop.
  while (Step(line)) {
    if (++bought >= most) break;
    // Step hides the control at the cap, so its active flag doubles as the cap test. A line with
    // no control skips it.
    if (line.control && this->*line.control && !(this->*line.control)->active_self()) break;  // capped
    // Compares with the price Step has just raised. Without this the next Pay would fail and
    // report a shortage after a successful purchase.
    if (dc.Gold() < dc.Number(line.price)) break;
  }
  // One cue for the whole press, however many steps it bought.
  if (bought > 0) Bought(line);
  Refresh();
  return bought;
}

void Strengthen::DamageUp() { Upgrade(kLines[kDamageLine]); }
void Strengthen::CriticalUp() { Upgrade(kLines[kCriticalLine]); }
void Strengthen::CriticalperUp() { Upgrade(kLines[kCriticalperLine]); }
void Strengthen::FeverUp() { Upgrade(kLines[kFeverLine]); }
void Strengthen::DroneUp() { Upgrade(kLines[kDroneLine]); }
void Strengthen::Drone_CriticalUp() { Upgrade(kLines[kDroneCriticalLine]); }
void Strengthen::Drone_CriticalperUp() { Upgrade(kLines[kDroneCriticalperLine]); }

// --- Drawing ---

void Strengthen::Refresh() {
  auto& dc = DataController::Instance();
  const std::string arrow = " -> ";
  SetLabelText(DamageLevel, "공격력 LV. " + FormatGold(dc.DamageLevel()));
  // Rounding here affects the label only; the stored price is left alone.
  SetLabelText(DamagePrice, FormatGold(RoundHalfEven(dc.DamagePrice())));
  SetLabelText(Damage, FormatGold(dc.Damage()) + arrow + FormatGold(dc.NextDamage()));
  SetLabelText(CriticalLevel, "크리티컬 공격력 LV. " + FormatGold(dc.CriticalLevel()));
  SetLabelText(CriticalPrice, FormatGold(RoundHalfEven(dc.CriticalPrice())));
  // Critical is stored as a multiplier, so 2.01 is drawn as 201%.
  SetLabelText(Critical, WholePercent(dc.Critical()) + "%" + arrow + WholePercent(dc.NextCritical()) + "%");
  SetLabelText(CriticalperLevel, "크리티컬 확률 LV. " + FormatGold(dc.CriticalperLevel()));
  SetLabelText(CriticalperPrice, FormatGold(RoundHalfEven(dc.CriticalperPrice())));
  // The chance is already stored in percent, so 1.01 is drawn as 1.01% without the scaling used
  // for the multiplier above.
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
  // Created also comes through here, so a chance line already at its cap loses its control before
  // any step is made. The fever control is left to Shown and Step.
  if (dc.Criticalper() >= kChanceCap) SetShown(CriticalperButton, false);
  if (dc.Drone_Criticalper() >= kChanceCap) SetShown(Drone_CriticalperButton, false);
}

void Strengthen::Marks() {
  if (!Mark) return;  // a layout without the badge
  auto& dc = DataController::Instance();
  const float gold = dc.Gold();
  // One affordable line is enough, and gold equal to the price counts, as in Pay. The three drone
  // prices play no part in the badge.
  const bool covered = gold >= dc.DamagePrice() || gold >= dc.CriticalPrice() ||
                       gold >= dc.CriticalperPrice() || gold >= dc.FeverPrice();
  // Also takes the badge away again once gold has dropped below all four prices.
  Mark->SetActive(covered);
}

}  // namespace bombard
