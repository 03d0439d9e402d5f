// The purchase service: the product table read with clear errors, one purchase waiting at a time,
// and the player's answer, given on any thread, reaching the handlers only on the game thread's
// delivery, once, with the product it answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/services/PurchaseService.h"

namespace bombard::platform {
namespace {

namespace fs = std::filesystem;

// The tests drive a purchase service directly, using a fixture that writes table text to a
// temporary folder and records what the handlers hear. A purchase goes through Buy, then Answer or
// Confirm, then DeliverEvents. Only that last call runs the handlers, so the tests read heard_
// after it. The table test attaches no handlers, and the price test needs no fixture.
class PurchaseServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("bombard-purchase-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& text) {
    const std::string path = (dir_ / "products.json").string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the caller loads the path. Each call overwrites the previous table.
    std::ofstream(path) << text;
    return path;
  }
  // Two products, and every answer recorded as "outcome product" with the thread it came on.
  void Attach(PurchaseService& s) {
    s.SetProducts({{"p.cash", "Cash_1", "크리스탈 450", 1200}, {"p.pack", "Package_1", "초급 패키지", 5500}});
    // Each handler pushes to both vectors, so heard_[i] and threads_[i] describe the same answer.
    // The vectors have no lock, which holds only while handlers run on the test's own thread.
    s.on_purchased = [this](const Product& p) { heard_.push_back("purchased " + p.id), threads_.push_back(std::this_thread::get_id()); };
    s.on_cancelled = [this](const Product& p) { heard_.push_back("cancelled " + p.id), threads_.push_back(std::this_thread::get_id()); };
    s.on_failed = [this](const Product& p, const std::string& why) {
      heard_.push_back("failed " + p.id + " (" + why + ")"), threads_.push_back(std::this_thread::get_id());
    };
  }
  fs::path dir_;
  std::vector<std::string> heard_;
  std::vector<std::thread::id> threads_;
};

TEST_F(PurchaseServiceTest, TheShippedTableAndItsErrors) {
  PurchaseService s;
  std::string error;
  // The columns are parallel arrays: row 1 here is id "b", item "Cash_2", title "y", price 2500.
  ASSERT_TRUE(s.LoadProducts(Write(R"({"Product": ["a", "b"], "Item": ["Cash_1", "Cash_2"],
                                       "Title": ["x", "y"], "Price": [1200, 2500]})"), &error)) << error;
  ASSERT_EQ(s.Products().size(), 2u);
  EXPECT_EQ(s.ForItem("Cash_2")->id, "b");
  EXPECT_EQ(s.Find("a")->price, 1200);
  EXPECT_EQ(s.Find("c"), nullptr);
  // `says` is a fragment to be found in the error, not the whole message.
  const struct {
    const char* text;
    const char* says;
  } bad[] = {
      {"[1, 2]", "one JSON object of columns"},
      {R"({"Product": ["a"], "Item": ["Cash_1"], "Price": [1]})", "column \"Title\" is missing"},
      {R"({"Product": ["a"], "Item": ["Cash_1"], "Title": ["x"], "Price": [1], "Note": [""]})", "unknown column \"Note\""},
      {R"({"Product": ["a", "b"], "Item": ["Cash_1"], "Title": ["x"], "Price": [1]})", "column \"Item\" has 1 entries"},
      {R"({"Product": [""], "Item": ["Cash_1"], "Title": ["x"], "Price": [1]})", "row 0, column \"Product\" must be a text"},
      {R"({"Product": ["a"], "Item": ["Cash_1"], "Title": ["x"], "Price": [0]})", "row 0, column \"Price\" must be a whole"},
      {R"({"Product": ["a"], "Item": ["Cash_1"], "Title": ["x"], "Price": [1.5]})", "\"Price\" must be a whole"},
      {R"({"Product": ["a"], "Item": ["Cash_1"], "Title": ["x"], "Price": ["1200"]})", "\"Price\" must be a whole"},
      {R"({"Product": ["a"], "Item": ["Cash_1"], "Title": ["x"], "Price": [20000000]})", "to 10000000"},
      {R"({"Product": ["a", "a"], "Item": ["Cash_1", "Cash_2"], "Title": ["x", "y"], "Price": [1, 2]})",
       "row 1, column \"Product\": \"a\" is listed twice"},
      {R"({"Product": ["a", "b"], "Item": ["Cash_1", "Cash_1"], "Title": ["x", "y"], "Price": [1, 2]})",
       "row 1, column \"Item\": \"Cash_1\" has a product already"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.text);
    EXPECT_FALSE(s.LoadProducts(Write(b.text), &error));
    EXPECT_NE(error.find(b.says), std::string::npos) << error;
    EXPECT_NE(error.find("products.json"), std::string::npos) << "the error names the file: " << error;
    // The service is shared by the whole loop, so the two products of the good table must outlast
    // every failed load.
    EXPECT_EQ(s.Products().size(), 2u) << "a bad table changed the products";
  }
  EXPECT_FALSE(s.LoadProducts((dir_ / "none.json").string(), &error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

TEST_F(PurchaseServiceTest, OnePurchaseWaitsAndEachAnswerArrivesOnceAtDelivery) {
  PurchaseService s;
  Attach(s);
  EXPECT_FALSE(s.Answer(PurchaseService::Outcome::Purchased)) << "an answer with nothing waiting";
  ASSERT_TRUE(s.Buy("p.pack"));
  ASSERT_TRUE(s.Waiting());
  EXPECT_EQ(s.Waiting()->price, 5500);
  EXPECT_FALSE(s.Buy("p.cash")) << "a second purchase while one waits";
  EXPECT_EQ(s.Waiting()->id, "p.pack");
  // Answering frees the waiting slot at once, while the outcome stays queued until delivery.
  EXPECT_TRUE(s.Answer(PurchaseService::Outcome::Cancelled));
  EXPECT_FALSE(s.Waiting());
  EXPECT_TRUE(heard_.empty()) << "an answer reached the game before its delivery";
  s.DeliverEvents();
  // The second delivery must add nothing; an event left in the queue would show up twice in
  // heard_.
  s.DeliverEvents();
  EXPECT_EQ(heard_, std::vector<std::string>{"cancelled p.pack"});
  // Test mode buys on the confirmation; without it the desktop has no way to pay.
  ASSERT_TRUE(s.Buy("p.cash"));
  EXPECT_TRUE(s.Confirm());
  s.set_test_mode(false);
  ASSERT_TRUE(s.Buy("p.cash"));
  // Confirm returns true here although the purchase fails: the result tells that an answer was
  // taken, and the failure arrives through on_failed.
  EXPECT_TRUE(s.Confirm());
  ASSERT_TRUE(s.Buy("nothing.such"));  // an unknown product: failed at once, nothing waits
  EXPECT_FALSE(s.Waiting());
  s.DeliverEvents();
  // Three outcomes were queued before the one delivery, and they arrive in the order they were
  // given.
  EXPECT_EQ(heard_, (std::vector<std::string>{"cancelled p.pack", "purchased p.cash",
                                              "failed p.cash (no payment provider on this platform)",
                                              "failed nothing.such (unknown product)"}));
}

TEST_F(PurchaseServiceTest, AnAnswerGivenOnAnotherThreadIsHandledOnTheGameThread) {
  PurchaseService s;
  Attach(s);
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(s.Buy(i % 2 ? "p.cash" : "p.pack"));
    std::thread player([&] {
      while (!s.Waiting()) std::this_thread::yield();
      // i % 2 picks the product and i % 3 the outcome: round 0 fails p.pack, round 1 purchases
      // p.cash, round 3 fails p.cash. The reason is heard only on failure.
      s.Answer(i % 3 ? PurchaseService::Outcome::Purchased : PurchaseService::Outcome::Failed, "declined");
    });
    // Joining first ensures the answer is queued before delivery and the slot is free for the next
    // round's Buy.
    player.join();
    s.DeliverEvents();
  }
  // This must be an ASSERT, as the checks below index into heard_.
  ASSERT_EQ(heard_.size(), 200u) << "lost or repeated answers";
  for (std::thread::id t : threads_) ASSERT_EQ(t, std::this_thread::get_id());
  EXPECT_EQ(heard_[0], "failed p.pack (declined)");
  EXPECT_EQ(heard_[1], "purchased p.cash");
  EXPECT_EQ(heard_[3], "failed p.cash (declined)");
}

TEST(PurchasePrice, WonWithThousandsSeparators) {
  EXPECT_EQ(PurchaseService::PriceText(0), "\u20a90");
  EXPECT_EQ(PurchaseService::PriceText(999), "\u20a9999");
  EXPECT_EQ(PurchaseService::PriceText(1200), "\u20a91,200");
  EXPECT_EQ(PurchaseService::PriceText(55000), "\u20a955,000");
  EXPECT_EQ(PurchaseService::PriceText(1234567), "\u20a91,234,567");
}

}  // namespace
}  // namespace bombard::platform
