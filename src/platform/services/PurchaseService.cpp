/*
 * Loads and checks the product table, then carries one purchase at a time from Buy to a handler.
 * Buy parks a copy of the product in the waiting slot; Answer, directly or through Confirm, turns
 * it into a queued result and frees the slot. DeliverEvents later drains the queue and calls the
 * handlers. The slot is shared between threads under the mutex, while the product list has no lock
 * of its own.
 */
#include "platform/services/PurchaseService.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace bombard::platform {

const char* PurchaseService::OutcomeName(Outcome o) {
  switch (o) {
    case Outcome::Purchased: return "purchased";
    case Outcome::Cancelled: return "cancelled";
    case Outcome::Failed: return "failed";
  }
  return "?";
}

bool PurchaseService::LoadProducts(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": the product table cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, bad JSON comes back as a discarded value, tested next.
  const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    *error = path + ": the product table must be one JSON object of columns ({\"Product\": [...], ...})";
    return false;
  }
  const char* columns[] = {"Product", "Item", "Title", "Price"};
  for (const char* c : columns)
    if (!doc.contains(c) || !doc[c].is_array()) {
      *error = path + ": column \"" + c + "\" is missing (a list, one entry per product)";
      return false;
    }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (std::find_if(std::begin(columns), std::end(columns), [&](const char* c) { return it.key() == c; }) ==
        std::end(columns)) {
      *error = path + ": unknown column \"" + it.key() + "\" (the columns are Product, Item, Title, Price)";
      return false;
    }
  // The length of "Product" sets the row count; the check that follows makes every cell lookup by
  // row fall inside its column.
  const size_t rows = doc["Product"].size();
  for (const char* c : columns)
    if (doc[c].size() != rows) {
      *error = path + ": column \"" + c + "\" has " + std::to_string(doc[c].size()) + " entries, \"Product\" has " +
               std::to_string(rows);
      return false;
    }
  std::vector<Product> out;
  std::set<std::string> ids, items;
  for (size_t r = 0; r < rows; ++r) {
    const std::string where = path + ": row " + std::to_string(r) + ", column ";
    Product p;
    for (auto [column, field] : {std::pair{"Product", &p.id}, {"Item", &p.item}, {"Title", &p.title}}) {
      const nlohmann::json& cell = doc[column][r];
      if (!cell.is_string() || cell.get<std::string>().empty()) {
        *error = where + "\"" + column + "\" must be a text that is not empty";
        return false;
      }
      *field = cell.get<std::string>();
    }
    const nlohmann::json& price = doc["Price"][r];
    const double won = price.is_number() ? price.get<double>() : 0;
    // 5500 and 5500.0 pass, 5500.5 and 0 do not. Within this range a whole double converts to
    // int64_t exactly.
    if (!price.is_number() || !(won >= 1 && won <= double(kMaxPrice)) || std::floor(won) != won) {
      *error = where + "\"Price\" must be a whole number of won from 1 to " + std::to_string(kMaxPrice);
      return false;
    }
    p.price = int64_t(won);
    if (!ids.insert(p.id).second) {
      *error = where + "\"Product\": \"" + p.id + "\" is listed twice";
      return false;
    }
    if (!items.insert(p.item).second) {
      *error = where + "\"Item\": \"" + p.item + "\" has a product already (one product per item)";
      return false;
    }
    out.push_back(std::move(p));
  }
  // Reached only when every row has passed. Replacing the list invalidates pointers handed out by
  // Find and ForItem.
  products_ = std::move(out);
  return true;
}

std::string PurchaseService::PriceText(int64_t won) {
  std::string digits = std::to_string(won < 0 ? -won : won), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits left are a multiple of three: 5500 has three left at i =
    // 1, giving 5,500. The i > 0 test keeps 550 from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return std::string(won < 0 ? "-" : "") + "\u20a9" + out;
}

const Product* PurchaseService::Find(const std::string& id) const {
  for (const Product& p : products_)
    if (p.id == id) return &p;
  return nullptr;
}

const Product* PurchaseService::ForItem(const std::string& item) const {
  for (const Product& p : products_)
    if (p.item == item) return &p;
  return nullptr;
}

bool PurchaseService::Buy(const std::string& id) {
  const Product* p = Find(id);
  std::lock_guard<std::mutex> lock(mutex_);
  // Tested before the unknown id, so while a purchase waits even an unknown id returns false and
  // queues no event.
  if (waiting_) return false;
  if (!p) {
    Product unknown;
    unknown.id = id;
    results_.Push({Outcome::Failed, unknown, "unknown product"});
    return true;
  }
  // A copy, so reloading the table does not alter the purchase being confirmed.
  waiting_ = *p;
  return true;
}

void PurchaseService::ClearHandlers() {
  on_purchased = nullptr;
  on_cancelled = nullptr;
  on_failed = nullptr;
}

std::optional<Product> PurchaseService::Waiting() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return waiting_;
}

bool PurchaseService::Answer(Outcome outcome, const std::string& reason) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!waiting_) return false;
  // Queued and cleared under one lock, so when two threads answer at once, one gets true and the
  // other finds nothing waiting.
  results_.Push({outcome, *waiting_, reason});
  waiting_.reset();
  return true;
}

bool PurchaseService::Confirm() {
  if (test_mode_) return Answer(Outcome::Purchased);
  return Answer(Outcome::Failed, "no payment provider on this platform");
}

void PurchaseService::DeliverEvents() {
  // The batch is swapped out and no lock is held while handlers run, so a handler may call Buy.
  // What it queues waits for the next call. A handler must not call DeliverEvents, which could
  // clear the list being walked.
  if (!results_.TakeAll(&delivering_)) return;
  for (const Result& r : delivering_) {
    switch (r.outcome) {
      case Outcome::Purchased:
        // With no handler set the event is dropped, as it has already left the queue.
        if (on_purchased) on_purchased(r.product);
        break;
      case Outcome::Cancelled:
        if (on_cancelled) on_cancelled(r.product);
        break;
      case Outcome::Failed:
        if (on_failed) on_failed(r.product, r.reason);
        break;
    }
  }
}

}  // namespace bombard::platform
