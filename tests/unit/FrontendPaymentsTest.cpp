// The rewarded video and real-money purchases through the window's overlay, by mouse.
#include "FrontendFixture.h"

namespace bombard::frontend {
namespace {

// A rewarded video through real SDL input: the buff screen's video control shows our overlay over
// the game, which waits meanwhile; the countdown earns the reward, the close control ends it. A second video closed at
// once earns nothing. The events reach the log, and the recorded session replays to the same store.
TEST_F(FrontendTest, AVideoShownThroughTheMouseIsEarnedAtItsEnd) {
  const std::string record = (dir_ / "video.scn").string();
  Open(7, record);
  Load();
  CloseHelp();
  auto until = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 600 && !done(); ++i) {
      Frames(1);
      SDL_Delay(5);
    }
    return done();
  };
  ASSERT_TRUE(until([&] { return game_->ads().Video().IsLoaded(); })) << "no video loaded";
  const Frame field = Draw();
  Click(*ControlFor("Open"));
  GameObject* video = ControlFor("ADGoldUP");
  ASSERT_TRUE(video);
  Click(*video);
  ASSERT_TRUE(until([&] { return game_->video().active(); })) << "the video did not show";
  EXPECT_GT(Difference(field, Draw(), WholeCanvas()), 20) << "the video overlay is not drawn";
  if (const char* shots = std::getenv("BOMBARD_SHOTS"); shots && *shots) {
    std::string error;
    EXPECT_TRUE(game_->Screenshot(std::string(shots) + "/video.png", &error)) << error;
  }
  // The game sees no finger and stands still while the video shows.
  const float gold_tickets = game_->store().GetFloat("GoldTicket", 0);
  const double game_time = Scene().Time();
  Click(*video);
  EXPECT_EQ(game_->store().GetFloat("GoldTicket", 0), gold_tickets);
  EXPECT_EQ(Scene().Time(), game_time) << "the game ran on under the video";
  Frames(int(5.2f / kStep));
  EXPECT_TRUE(game_->video().earned());
  ASSERT_TRUE(until([&] { return game_->store().GetFloat("AD_Gold", 0) == 5; })) << "the reward never came";
  EXPECT_EQ(game_->store().GetFloat("GoldTicket", 0), gold_tickets);
  const ScreenBox close = VideoOverlay::CloseBox();
  PushMouse(SDL_MOUSEBUTTONDOWN, close.cx, close.cy);
  Frames(1);
  PushMouse(SDL_MOUSEBUTTONUP, close.cx, close.cy);
  ASSERT_TRUE(until([&] { return !game_->video().active(); })) << "the close control did not close it";

  ASSERT_TRUE(until([&] { return game_->ads().Video().IsLoaded(); })) << "no next video after the close";
  const float cash = game_->store().GetFloat("Cash", 0);
  Click(*ControlFor("FreeDia"));
  ASSERT_TRUE(until([&] { return game_->video().active(); }));
  Frames(30);
  PushMouse(SDL_MOUSEBUTTONDOWN, close.cx, close.cy);
  Frames(1);
  PushMouse(SDL_MOUSEBUTTONUP, close.cx, close.cy);
  ASSERT_TRUE(until([&] { return !game_->video().active(); }));
  Frames(10);
  EXPECT_EQ(game_->store().GetFloat("Cash", 0), cash) << "a video closed early paid";
  const auto& log = game_->app().LogLines();
  for (const char* line : {"OnAdLoaded", "View Ad", "OnAdOpening", "OnAdStarted", "OnAdRewarded", "OnAdClosed"})
    EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;

  ExpectRecordingReplays(record, {"ad earn", "ad close"});
}

// A real-money item through real SDL input: its buy control shows the price and asks; the window's
// confirmation says the price and, in test mode, "테스트 결제"; the game waits behind it; 취소 grants
// nothing, 구매 grants the item once; outside test mode 구매 fails and grants nothing. The recorded
// session replays to the same store.
TEST_F(FrontendTest, ARealMoneyItemIsGrantedOnlyWhenItsPurchaseIsConfirmed) {
  const std::string record = (dir_ / "purchase.scn").string();
  Open(3, record);
  Load();
  CloseHelp();
  platform::SettingsStore& s = game_->store();
  // Every product has its buy control, and no control grants a product's item on a bare tap.
  ASSERT_EQ(game_->purchases().Products().size(), 15u);
  for (const platform::Product& p : game_->purchases().Products()) {
    int buys = 0;
    for (GameObject* o : Scene().Objects())
      for (const auto& b : o->button ? o->button->on_tap : std::vector<platform::ControlBinding>{}) {
        if (!b.op || !b.target) continue;
        EXPECT_FALSE(b.target->Type().name == "Shop" && b.op->name == p.item) << o->Path() << " grants " << p.item << " on a tap";
        buys += b.op->name == "Buy" && std::holds_alternative<std::string>(b.arg) && std::get<std::string>(b.arg) == p.item;
      }
    EXPECT_EQ(buys, 1) << p.item;
  }
  Click(*ControlFor("MainMenuOpen", 6));
  GameObject* buy = Scene().FindPath("Canvas/Menu/Shop/Pages/Page0/Item0/Buy");
  ASSERT_TRUE(buy && buy->visible() && buy->label);
  EXPECT_EQ(buy->label->text, "\u20a95,500");
  auto click_at = [&](const ScreenBox& b) {
    PushMouse(SDL_MOUSEBUTTONDOWN, b.cx, b.cy);
    Frames(1);
    PushMouse(SDL_MOUSEBUTTONUP, b.cx, b.cy);
    Frames(2);
  };
  const Frame shop = Draw();
  Click(*buy);
  ASSERT_TRUE(game_->purchase_panel().active()) << "no confirmation after a click on " << buy->Path();
  const Frame asking = Draw();
  EXPECT_GT(Difference(shop, asking, PurchaseOverlay::PanelBox()), 20) << "the confirmation is not drawn";
  const auto waiting = game_->purchases().Waiting();
  ASSERT_TRUE(waiting);
  EXPECT_EQ(PurchaseOverlay::Question(*waiting), "\u20a95,500 에 구매하시겠습니까?");
  if (const char* shots = std::getenv("BOMBARD_SHOTS"); shots && *shots) {
    std::string error;
    EXPECT_TRUE(game_->Screenshot(std::string(shots) + "/purchase-confirm.png", &error)) << error;
  }
  // The game stands still behind it, and nothing is granted while it waits.
  const double game_time = Scene().Time();
  Frames(30);
  EXPECT_EQ(Scene().Time(), game_time);
  EXPECT_EQ(s.GetFloat("Cash", 0), 0);
  click_at(PurchaseOverlay::CancelBox());
  EXPECT_FALSE(game_->purchase_panel().active());
  EXPECT_EQ(s.GetFloat("Cash", 0), 0);
  EXPECT_EQ(s.GetFloat("Bomb4", 0), 0);
  Click(*buy);
  ASSERT_TRUE(game_->purchase_panel().active());
  click_at(PurchaseOverlay::BuyBox());
  EXPECT_FALSE(game_->purchase_panel().active());
  EXPECT_EQ(s.GetFloat("Cash", 0), 1500);
  EXPECT_EQ(s.GetFloat("Bomb4", 0), 1);
  EXPECT_EQ(s.GetInt("shop_buy_check0", 0), 1);
  // The notice is test mode's own: without it the panel's band is not drawn, and 구매 fails.
  game_->purchases().set_test_mode(false);
  Click(*ControlFor("next", 2));
  Click(*Scene().FindPath("Canvas/Menu/Shop/Pages/Page2/Item0/Buy"));
  ASSERT_TRUE(game_->purchase_panel().active());
  ScreenBox band = PurchaseOverlay::PanelBox();
  band.cy = band.top() + 36, band.h = 60;
  EXPECT_GT(Difference(asking, Draw(), band), 20) << "the test notice shows outside test mode too";
  click_at(PurchaseOverlay::BuyBox());
  EXPECT_EQ(s.GetFloat("Cash", 0), 1500) << "a failed purchase granted";
  const auto& log = game_->app().LogLines();
  for (const char* line : {"purchase bombard.package_starter: cancelled", "purchase bombard.package_starter: purchased",
                           "purchase bombard.crystal_450: failed"})
    EXPECT_NE(std::find_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(line, 0) == 0; }), log.end())
        << line;

  ExpectRecordingReplays(record, {"purchase cancel", "purchase ok", "purchase fail"});
}

}  // namespace
}  // namespace bombard::frontend
