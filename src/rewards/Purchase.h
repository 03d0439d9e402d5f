#pragma once
// The shop's items paid with real money, behind the purchase service: their controls show the
// product's price and ask the service to buy; only the purchased answer calls the shop's item
// operation (which grants exactly as it always does). A cancelled or failed purchase grants
// nothing and says so. The items themselves stay callable directly.
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/services/PurchaseService.h"

namespace bombard {

class Shop;

class Purchase : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(Purchase)
  Purchase() = default;
  Purchase(const Purchase& other);
  ~Purchase() override;

  Shop* shop = nullptr;                         // whose item operations the products pay for
  std::vector<platform::GameObject*> Buttons;   // buy controls (Buy bindings): each shows its price

  bool WantsFrame() const override { return false; }
  // Start-up: checks the products against the shop, writes the prices, subscribes to the service.
  void Created() override;

  // A buy control: asks the purchase service for the product of shop item `item` (one at a time).
  void Buy(const std::string& item);

  // The service's answers.
  void OnPurchased(const platform::Product& product);
  void OnCancelled(const platform::Product& product);
  void OnFailed(const platform::Product& product, const std::string& reason);

 private:
  void Log(const std::string& line);
  platform::PurchaseService* service_ = nullptr;
};

}  // namespace bombard
