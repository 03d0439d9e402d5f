#include "rewards/Purchase.h"

#include <variant>

#include "combat/CombatTextManage.h"
#include "combat/ControlSwitch.h"
#include "platform/engine/Scene.h"
#include "platform/services/AppServices.h"
#include "rewards/Shop.h"

namespace bombard {

namespace {

constexpr const char* kBought = "구매가 완료되었습니다.";
constexpr const char* kCancelled = "구매가 취소되었습니다. 지급된 것은 없습니다.";
constexpr const char* kFailed = "결제에 실패했습니다. 지급된 것은 없습니다.";
constexpr const char* kUnavailable = "결제를 사용할 수 없습니다.";

// The shop operation, taking no argument, that a product's item names; null when there is none.
const platform::OpInfo* ItemOp(const std::string& item) {
  const platform::OpInfo* op = platform::TypeOf<Shop>().Op(item);
  return op && op->arg == platform::ArgKind::None ? op : nullptr;
}

// The item a buy control asks for: the text argument of its Purchase.Buy tap binding, or empty.
std::string ItemOf(const platform::GameObject& control) {
  if (!control.button) return {};
  for (const platform::ControlBinding& b : control.button->on_tap)
    if (b.op && b.op->name == "Buy" && b.target && &b.target->Type() == &platform::TypeOf<Purchase>() &&
        std::holds_alternative<std::string>(b.arg))
      return std::get<std::string>(b.arg);
  return {};
}

}  // namespace

void Purchase::Describe(platform::Describer<Purchase>& d) {
  d.field("shop", &Purchase::shop).required().field("Buttons", &Purchase::Buttons).op("Buy", &Purchase::Buy);
}

// A copy shares no subscription with the original.
Purchase::Purchase(const Purchase& other) : platform::Behaviour(other), shop(other.shop), Buttons(other.Buttons) {}

Purchase::~Purchase() {
  if (service_) service_->ClearHandlers();
}

void Purchase::Log(const std::string& line) { scene().app().Log(line); }

void Purchase::Created() {
  platform::PurchaseService* service = scene().purchases();
  // A platform without purchases, or with no products set up (a simulation): every buy control
  // says purchases are unavailable.
  if (!service || service->Products().empty()) return;
  for (const platform::Product& p : service->Products())
    if (!ItemOp(p.item))
      scene().Report("product \"" + p.id + "\" pays for \"" + p.item +
                     "\", which is no item operation of Shop: mend the product table (assets/tables/products.json)");
  for (platform::GameObject* control : Buttons) {
    if (!control) continue;
    const std::string item = ItemOf(*control);
    const platform::Product* p = item.empty() ? nullptr : service->ForItem(item);
    if (!p) {
      scene().Report(control->Path() + " is listed in Purchase.Buttons but " +
                     (item.empty() ? std::string("has no Purchase.Buy(\"ITEM\") tap binding")
                                   : "its item \"" + item + "\" has no product in the product table"));
      continue;
    }
    SetLabelText(control, platform::PurchaseService::PriceText(p->price));
  }
  service_ = service;
  service->on_purchased = [this](const platform::Product& p) { OnPurchased(p); };
  service->on_cancelled = [this](const platform::Product& p) { OnCancelled(p); };
  service->on_failed = [this](const platform::Product& p, const std::string& reason) { OnFailed(p, reason); };
}

void Purchase::Buy(const std::string& item) {
  HubClick();
  const platform::Product* p = service_ ? service_->ForItem(item) : nullptr;
  if (!p) {
    HubNotify(kUnavailable);
    return;
  }
  // One purchase at a time: a second tap while the first waits for its answer asks nothing.
  if (!service_->Buy(p->id)) return;
  Log("purchase " + p->id + ": asked for " + platform::PurchaseService::PriceText(p->price));
}

void Purchase::OnPurchased(const platform::Product& product) {
  Log("purchase " + product.id + ": purchased");
  const platform::OpInfo* op = ItemOp(product.item);
  if (!shop) {
    Missing("shop", "OnPurchased");
    return;
  }
  if (!op) {
    scene().Report("product \"" + product.id + "\" was purchased but pays for \"" + product.item +
                   "\", which is no item operation of Shop: nothing was granted; mend the product table");
    return;
  }
  op->call(*shop, {});
  HubNotify(kBought);
}

void Purchase::OnCancelled(const platform::Product& product) {
  Log("purchase " + product.id + ": cancelled");
  HubNotify(kCancelled);
}

void Purchase::OnFailed(const platform::Product& product, const std::string& reason) {
  Log("purchase " + product.id + ": failed (" + reason + ")");
  HubNotify(kFailed);
}

}  // namespace bombard
