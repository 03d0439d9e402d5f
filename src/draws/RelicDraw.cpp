// The draw screen's relic draws: one relic for rusty coins, drawn again for free while the relic
// drawn is already at 20 copies, each copy raising its own multiplier and the common damage one.
// Part of the Gotcha behaviour (draws/Gotcha.h); the bomb and airplane draws are in Gotcha.cpp.
#include <string>

#include "draws/DrawScreenParts.h"
#include "draws/DrawTable.h"
#include "draws/Gotcha.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "state/DataController.h"

namespace bombard {

using namespace draw_screen;

namespace {

const char* const kAllRelicsFull = "모든 유물을 20개씩 모았습니다. 더 뽑을 유물이 없습니다.";
const char* const kRetryRelic = "다시뽑기      X50";
constexpr float kRelicCommonStep = 0.03f;

// The ten relic multipliers by key name.
struct Multiplier {
  const char* name;
  float (*get)(DataController&);
  void (*set)(DataController&, float);
};
#define BOMBARD_MULTIPLIER(k) {#k, [](DataController& d) { return d.k(); }, [](DataController& d, float v) { d.k(v); }}
const Multiplier kMultipliers[] = {
    BOMBARD_MULTIPLIER(RelicDamage_x),      BOMBARD_MULTIPLIER(RelicCriticalper_x),
    BOMBARD_MULTIPLIER(RelicFever_x),       BOMBARD_MULTIPLIER(RelicCoin_x),
    BOMBARD_MULTIPLIER(RelicFeverDamage_x), BOMBARD_MULTIPLIER(RelicSpeed_x),
    BOMBARD_MULTIPLIER(RelicGold_x),        BOMBARD_MULTIPLIER(RelicDroneDamage_x),
    BOMBARD_MULTIPLIER(RelicDroneCritical_x), BOMBARD_MULTIPLIER(RelicDroneCriticalper_x),
};
#undef BOMBARD_MULTIPLIER

const Multiplier* FindMultiplier(const std::string& name) {
  for (const Multiplier& m : kMultipliers)
    if (name == m.name) return &m;
  return nullptr;
}

}  // namespace

bool Gotcha::AllRelicsFull() {
  auto& dc = DataController::Instance();
  for (int32_t n = 0; n < kRelics; ++n)
    if (!(dc.Get(Family::Relic, float(n)) >= kRelicCap)) return false;
  return true;
}

void Gotcha::HideRelicControls() {
  SetShown(RelicButton, false);
  SetShown(RelicbuyButton, false);
}

void Gotcha::Relic_1_Choice() {
  // Every relic at 20 copies leaves nothing to give, and drawing again could never end.
  if (AllRelicsFull()) {
    Click();
    HubNotify(kAllRelicsFull);
    HideRelicControls();
    return;
  }
  // A relic drawn at 20 copies costs nothing and is drawn again, sounds and all, until one gives a
  // copy. Some relic is below 20, so every attempt has a chance to end it.
  bool full = true;
  while (full)
    if (!RelicAttempt(&full)) break;
  if (AllRelicsFull()) HideRelicControls();
}

// One attempt; false when the player is short of rusty coins. `full` tells whether the relic drawn
// was already at 20 copies.
bool Gotcha::RelicAttempt(bool* full) {
  Click();
  auto& dc = DataController::Instance();
  const float cost = Price(4);
  if (dc.Coin() < cost) {
    HubNotify(kNoCoins);
    return false;
  }
  SetLabelText(MainTitle, Title(4));
  DrawSound();
  SetShown(ControlAt(CoinIcon, 0), false);
  SetShown(ControlAt(CoinIcon, 1), true);
  SetLabelText(Price1, kRetryRelic);
  retryCount = kRelic1;
  SetPicture(RelicIcon, "");
  SetShown(Bomb_1_Choice_window, true);
  IconDie();
  SetShown(AirplaneIcon, false);  // an earlier airplane must not show through the relic

  RelicProbability();
  const int32_t n = ItemNum;
  const float count = dc.Get(Family::Relic, float(n));
  *full = count >= kRelicCap;
  if (*full) return true;
  dc.Coin(dc.Coin() - cost);
  dc.Gotch(dc.Gotch() + 1);
  SetShown(bomb_Level, false);
  SetPicture(RelicIcon, "Relic" + std::to_string(n));
  SetShown(RelicIcon, true);
  SetLabelText(BombName, TextAt(RelicNameIndex, n));
  SetLabelText(BombAbli, "");
  SetLabelText(AirplaneAbli, "");
  dc.Set(Family::Relic, float(n), count + 1);
  if (Flourish) Flourish->Play("GotchaAnim");
  return true;
}

void Gotcha::RelicProbability() {
  if (!RelicTable) return;
  const int32_t r = scene().random().RangeInt(0, RelicTable->Upper(), platform::Random::Stream::Relics);
  const int32_t n = RelicTable->Pick(r);
  ItemNum = n;
  auto& dc = DataController::Instance();
  if (dc.Get(Family::Relic, float(n)) >= kRelicCap) return;
  if (Has(RelicStep, n))
    if (const Multiplier* own = FindMultiplier(TextAt(RelicMultiplier, n))) own->set(dc, own->get(dc) + RelicStep[size_t(n)]);
  dc.RelicDamage_x(dc.RelicDamage_x() + kRelicCommonStep);
}

}  // namespace bombard
