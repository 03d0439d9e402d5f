/*
 * Grants the shop's items and keeps its labels, tabs and covers in step. Items take one of three
 * routes: OneTime grants once per stored slot, Priced takes crystals first, and the rest add their
 * amount directly on each call. All of them change the shared DataController and then play the
 * grant cue through Granted. Slot marks live in the settings store, where Refresh reads them to
 * show covers. The gold labels and the gold packs both start from Base, so the amount shown is the
 * amount paid while boss_Clear stays the same.
 */
#include "rewards/Shop.h"

#include <cmath>

#include "combat/CombatTextManage.h"
#include "combat/ControlSwitch.h"
#include "combat/FeedbackCue.h"
#include "platform/engine/Scene.h"
#include "platform/store/SettingsStore.h"
#include "state/DataController.h"
#include "state/FormatGold.h"

namespace bombard {

namespace {

constexpr const char* kBought = "구매가 완료되었습니다.";
constexpr const char* kNoCrystals = "크리스탈이 부족합니다.";

}  // namespace

// Purchase finds an item's operation by the name given here and accepts only one without an
// argument. Renaming an operation breaks any product or binding that uses the old name.
void Shop::Describe(platform::Describer<Shop>& d) {
  d.field("Page_Image", &Shop::Page_Image)
      .field("Page_Button", &Shop::Page_Button)
      .field("lockwindow", &Shop::lockwindow)
      .field("GoldShop", &Shop::GoldShop)
      .field("GoldPrice", &Shop::GoldPrice)
      .field("arrDecimal", &Shop::arrDecimal)
      .field("Coin", &Shop::Coin)
      .field("CoinShopLock", &Shop::CoinShopLock)
      .op("Package_1", &Shop::Package_1)
      .op("Package_2", &Shop::Package_2)
      .op("Package_3", &Shop::Package_3)
      .op("ad_1", &Shop::ad_1)
      .op("ad_2", &Shop::ad_2)
      .op("ad_3", &Shop::ad_3)
      .op("ad_4", &Shop::ad_4)
      .op("ad_5", &Shop::ad_5)
      .op("Cash_1", &Shop::Cash_1)
      .op("Cash_2", &Shop::Cash_2)
      .op("Cash_3", &Shop::Cash_3)
      .op("Cash_4", &Shop::Cash_4)
      .op("Cash_5", &Shop::Cash_5)
      .op("Gold_1", &Shop::Gold_1)
      .op("Gold_2", &Shop::Gold_2)
      .op("Gold_3", &Shop::Gold_3)
      .op("Etc_1", &Shop::Etc_1)
      .op("Coin_1", &Shop::Coin_1)
      .op("Coin_2", &Shop::Coin_2)
      .op("next", &Shop::next)
      .op("Page_down", &Shop::Page_down)
      .op("GoldRefresh", &Shop::GoldRefresh)
      .op("Refresh", &Shop::Refresh);
}

Shop::Shop() : arrDecimal(GoldUnits().begin(), GoldUnits().end()) {}

// The namespace qualifier is needed: without it the method would call itself without end.
std::string Shop::FormatGold(float gold) const { return bombard::FormatGold(gold); }

// The empty test comes first because front and back need an entry. The negated comparison also
// catches NaN, for which every comparison is false.
float Shop::GoldBase(const std::vector<float>& table, float boss_clear) {
  if (table.empty()) return 0;
  // Held to the table: a value below 0 or past the last clear reads the nearest end, never outside.
  if (!(boss_clear >= 0)) return table.front();
  // With five entries, 3.9 is cut to entry 3, while 4 and anything above read entry 4. Testing
  // before the cast matters, since converting a float too large for size_t is undefined.
  if (boss_clear >= float(table.size() - 1)) return table.back();
  return table[size_t(boss_clear)];
}

float Shop::Base() const { return GoldBase(GoldShop, DataController::Instance().boss_Clear()); }

void Shop::Shown() {
  GoldRefresh();
  Refresh();
  // A missing key counts as 0 clears. At 29 the cover is left as it is, at 30 it is hidden;
  // nothing here puts it back.
  if (scene().store().GetFloat("boss_Clear", 0) >= kCoinPageClears) SetShown(CoinShopLock, false);
}

void Shop::Frame() { SetLabelText(Coin, FormatGold(DataController::Instance().Coin())); }

void Shop::GoldRefresh() {
  // The factors 400, 6000 and 80000 are repeated in Gold_1 to Gold_3 and must change together with
  // them. A base of 5 shows 2000, 30000 and 400000 before formatting.
  const float b = Base();
  SetLabelText(ControlAt(GoldPrice, 0), FormatGold(b * 400));
  SetLabelText(ControlAt(GoldPrice, 1), FormatGold(b * 6000));
  SetLabelText(ControlAt(GoldPrice, 2), FormatGold(b * 80000));
}

// Only adds covers: a slot that is not marked keeps whatever state its cover has.
void Shop::Refresh() {
  platform::SettingsStore& store = scene().store();
  for (int n = 0; n < kSlots; ++n)
    if (store.GetInt(SlotKey(n), 0) == 1) SetShown(ControlAt(lockwindow, n), true);
}

void Shop::next(int32_t what) {
  HubClick();
  // Closing everything first means the previously open page need not be remembered.
  Page_down();
  SetShown(ControlAt(Page_Image, what), true);
  SetTint(ControlAt(Page_Button, what), platform::Color::Grey());
}

void Shop::Page_down() {
  for (int i = 0; i < kPages; ++i) {
    SetShown(ControlAt(Page_Image, i), false);
    SetTint(ControlAt(Page_Button, i), platform::Color::White());
  }
}

void Shop::Granted() { CueAtFinger(scene(), platform::Feedback::ShopGrant, &object()); }

template <class Grant>
void Shop::OneTime(int slot, Grant grant) {
  platform::SettingsStore& store = scene().store();
  // The cover normally stands in front of a taken item; a second call (two taps before it shows,
  // or a call from elsewhere) must not grant again.
  if (store.GetInt(SlotKey(slot), 0) == 1) return Refresh();
  grant(DataController::Instance());
  // The mark must be written before Refresh, which reads this key to show the cover. Written
  // later, the cover would wait for the next Refresh.
  store.SetInt(SlotKey(slot), 1);
  Granted();
  Refresh();
}

// A balance equal to the price is enough: 15 crystals buy a 15-crystal item and leave 0. A short
// balance changes nothing and plays no cue.
template <class Grant>
void Shop::Priced(float price, Grant grant) {
  DataController& dc = DataController::Instance();
  if (dc.Cash() >= price) {
    dc.Cash(dc.Cash() - price);
    grant(dc);
    Granted();
    HubNotify(kBought);
  } else {
    HubNotify(kNoCrystals);
  }
}

void Shop::Package_1() {
  OneTime(0, [](DataController& dc) {
    dc.Bomb4(dc.Bomb4() + 1);
    dc.Airplane4(dc.Airplane4() + 1);
    dc.Cash(dc.Cash() + 1500);
  });
}

void Shop::Package_2() {
  OneTime(1, [](DataController& dc) {
    dc.Bomb6(dc.Bomb6() + 1);
    dc.Airplane6(dc.Airplane6() + 1);
    dc.Cash(dc.Cash() + 3000);
  });
}

void Shop::Package_3() {
  OneTime(2, [](DataController& dc) {
    dc.Bomb8(dc.Bomb8() + 1);
    dc.Airplane8(dc.Airplane8() + 1);
    dc.Cash(dc.Cash() + 4500);
  });
}

void Shop::ad_1() {
  OneTime(3, [](DataController& dc) {
    dc.GoldTicket(dc.GoldTicket() + 100);
    dc.DamageTicket(dc.DamageTicket() + 100);
    dc.AutoTicket(dc.AutoTicket() + 100);
    // Sets the same flag as ad_5, but under slot 3 instead of 7, so taking one item does not cover
    // the other. Ad reads the flag to pay the boss bonus without a video.
    dc.Ad_Check(1);
  });
}

void Shop::ad_2() {
  DataController& dc = DataController::Instance();
  dc.AutoTicket(dc.AutoTicket() + 100);
  Granted();
  Refresh();
}

void Shop::ad_3() {
  DataController& dc = DataController::Instance();
  dc.DamageTicket(dc.DamageTicket() + 100);
  Granted();
  Refresh();
}

void Shop::ad_4() {
  DataController& dc = DataController::Instance();
  dc.GoldTicket(dc.GoldTicket() + 100);
  Granted();
  Refresh();
}

void Shop::ad_5() {
  OneTime(7, [](DataController& dc) { dc.Ad_Check(1); });
}

static void AddCash(float n) {
  DataController& dc = DataController::Instance();
  dc.Cash(dc.Cash() + n);
}

// No crystals are charged in these five. When a product's item names one of them, Purchase calls
// it after the purchased answer.
void Shop::Cash_1() { AddCash(450), Granted(); }
void Shop::Cash_2() { AddCash(850), Granted(); }
void Shop::Cash_3() { AddCash(1900), Granted(); }
void Shop::Cash_4() { AddCash(10500), Granted(); }
void Shop::Cash_5() { AddCash(23000), Granted(); }

void Shop::Gold_1() {
  // The base is read once and captured by value, so the grant uses the amount worked out before
  // the charge. Per crystal the packs give about 26.7, 40 and 53.3 times the base, so larger packs
  // pay better.
  const float b = Base();
  Priced(15, [b](DataController& dc) { dc.Gold(dc.Gold() + b * 400); });
}

void Shop::Gold_2() {
  const float b = Base();
  Priced(150, [b](DataController& dc) { dc.Gold(dc.Gold() + b * 6000); });
}

void Shop::Gold_3() {
  const float b = Base();
  Priced(1500, [b](DataController& dc) { dc.Gold(dc.Gold() + b * 80000); });
}

void Shop::Etc_1() {
  Priced(50, [](DataController& dc) { dc.Drone_Defense(dc.Drone_Defense() + 1); });
}

static void AddCoin(float n) {
  DataController& dc = DataController::Instance();
  dc.Coin(dc.Coin() + n);
}

void Shop::Coin_1() { AddCoin(20000), Granted(); }
void Shop::Coin_2() { AddCoin(10000), Granted(); }

}  // namespace bombard
