#pragma once
// The purchase service: items bought with real money go through it, never on a bare tap. The
// desktop has no payment provider, so this is our own, like the ad service: it lists the products
// of the product table with their prices in won, and a purchase the game starts waits for the
// player's answer on the platform's confirmation (the window's panel: the price, 구매 / 취소, and
// a "테스트 결제" notice in test mode). The answer comes back as one event, purchased, cancelled or
// failed, through a queue that the game thread drains in the input phase of the next frame, so no
// handler ever runs off the game thread.
//
// Game side (game thread only): Products, Buy, the three handlers. Player side (the window's
// confirmation panel, the scenario runner; any thread): Waiting, Answer.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/EventQueue.h"

namespace bombard::platform {

// One product of the table: what the store sells, what it is for in the game, and its price.
struct Product {
  std::string id;     // the store's product id
  std::string item;   // the game's item it pays for (an operation of the shop)
  std::string title;  // shown on the confirmation
  int64_t price = 0;  // in won
};

class PurchaseService {
 public:
  enum class Outcome : uint8_t { Purchased, Cancelled, Failed };
  static const char* OutcomeName(Outcome o);
  // The highest price a product may have, in won.
  static constexpr int64_t kMaxPrice = 10000000;

  // Test mode: the confirmation says "테스트 결제" and confirming it buys without any charge. Off,
  // a confirmed purchase needs a payment provider, which the desktop has not: it fails.
  explicit PurchaseService(bool test_mode = true) : test_mode_(test_mode) {}

  // Reads the product table at `path` (columns "Product", "Item", "Title" and "Price", one row per
  // product) in place of the products listed so far. False with `error` naming the file, the column
  // and the row when it cannot be read or a cell is wrong (an empty or repeated id or item, a price
  // that is not a whole number of won from 1 to kMaxPrice); nothing is changed then.
  bool LoadProducts(const std::string& path, std::string* error);
  void SetProducts(std::vector<Product> products) { products_ = std::move(products); }
  const std::vector<Product>& Products() const { return products_; }
  // The product with store id `id`, or paying for game item `item`; null when there is none.
  const Product* Find(const std::string& id) const;
  const Product* ForItem(const std::string& item) const;
  // A price as the player reads it: "₩5,500".
  static std::string PriceText(int64_t won);
  bool test_mode() const { return test_mode_; }
  void set_test_mode(bool on) { test_mode_ = on; }

  // --- Game side ---
  // Each answer's handler, on the game thread, with the product it answers.
  std::function<void(const Product&)> on_purchased;
  std::function<void(const Product&)> on_cancelled;
  std::function<void(const Product&, const std::string& reason)> on_failed;
  // Starts buying product `id`: it waits for the player's answer. False, and nothing waits, while
  // another purchase still waits; an unknown id is answered at once with a failed event.
  bool Buy(const std::string& id);
  // Drops every handler (their owner is going away).
  void ClearHandlers();
  // Engine side, once per frame in the input phase: hands the answers given since the last frame to
  // the handlers, in the order they were given.
  void DeliverEvents();

  // --- Player side (any thread) ---
  // The purchase waiting for the player's answer, if any.
  std::optional<Product> Waiting() const;
  // Answers the waiting purchase (the reason goes with a failure); nothing waiting, nothing happens.
  // False when nothing waited.
  bool Answer(Outcome outcome, const std::string& reason = "");
  // The player confirmed on the platform's panel: bought in test mode, failed outside it (no
  // payment provider here). False when nothing waited.
  bool Confirm();

 private:
  struct Result {
    Outcome outcome;
    Product product;
    std::string reason;
  };
  std::vector<Product> products_;
  bool test_mode_;
  mutable std::mutex mutex_;
  std::optional<Product> waiting_;  // under mutex_
  EventQueue<Result> results_;
  std::vector<Result> delivering_;
};

}  // namespace bombard::platform
