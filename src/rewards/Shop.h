#pragma once
// The shop screen: six pages with a tab each. Packages, ticket bundles, ad removal, crystal packs,
// gold for crystals at a price that grows with the bosses cleared, a drone protection charge, and
// rusty-coin packs on a page that opens after the thirtieth boss clear. One-time items are covered
// once taken, remembered under the integer keys "shop_buy_check" + slot.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace bombard {

class Shop : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(Shop)
  Shop();

  static constexpr int kPages = 6;
  static constexpr int kSlots = 8;
  static constexpr float kCoinPageClears = 30;

  std::vector<platform::GameObject*> Page_Image;   // the six pages
  std::vector<platform::GameObject*> Page_Button;  // one tab per page: grey when open, white otherwise
  std::vector<platform::GameObject*> lockwindow;   // sold-out covers of the one-time slots 0 to 7
  std::vector<float> GoldShop;                     // gold base amount per whole boss_Clear
  std::vector<platform::GameObject*> GoldPrice;    // the amounts of the three gold packs
  std::vector<std::string> arrDecimal;             // amount units (filled when created)
  platform::GameObject* Coin = nullptr;            // the player's rusty coins
  platform::GameObject* CoinShopLock = nullptr;    // cover over the coin page

  // Each showing: the gold amounts, the sold-out covers, and the coin page once 30 bosses are cleared.
  void Shown() override;
  // Every frame while shown: the rusty-coin count.
  void Frame() override;

  // The items.
  void Package_1();
  void Package_2();
  void Package_3();
  void ad_1();
  void ad_2();
  void ad_3();
  void ad_4();
  void ad_5();
  void Cash_1();
  void Cash_2();
  void Cash_3();
  void Cash_4();
  void Cash_5();
  void Gold_1();
  void Gold_2();
  void Gold_3();
  void Etc_1();
  void Coin_1();
  void Coin_2();

  // Tab `what` (0 to 5): opens that page alone.
  void next(int32_t what);
  // Closes every page.
  void Page_down();
  // Writes the three gold amounts.
  void GoldRefresh();
  // Shows the covers of the slots taken.
  void Refresh();
  std::string FormatGold(float gold) const;

  // The gold base amount for a stored boss_Clear: its whole part, held to the table's first and
  // last entries (the first for a value that is not a number, 0 for an empty table). Pure.
  static float GoldBase(const std::vector<float>& table, float boss_clear);
  // The store key of one-time slot `n`.
  static std::string SlotKey(int n) { return "shop_buy_check" + std::to_string(n); }

 private:
  // A one-time item: grants once per slot, however often it is called.
  // The feedback of an item granted: a cue where the finger is (at the shop when none).
  void Granted();
  template <class Grant>
  void OneTime(int slot, Grant grant);
  // A priced item: takes `price` crystals and grants, or tells the player crystals are short.
  template <class Grant>
  void Priced(float price, Grant grant);
  float Base() const;
};

}  // namespace bombard
