/*
 * Turns crystals or rusty coins into bombs and airplanes, one or eleven at a time. BuyCoin or
 * retry sets buyCoin to choose a coin draw; DrawOne looks up the cost, odds table and label from
 * it and puts it back to 0, so a plain press pays crystals. Both draw routines check the balance,
 * take the payment, pick a kind into ItemNum, fill the window and raise that kind's count in
 * DataController. retryCount keeps the last kind of draw paid for, which retry repeats. An
 * eleven-draw counts its copies at once but holds back names and levels until the scheduled
 * AfterAnim.
 */
#include "draws/Gotcha.h"

#include "combat/CombatTextManage.h"
#include "combat/ControlSwitch.h"
#include "draws/DrawScreenParts.h"
#include "draws/DrawTable.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "state/DataController.h"

namespace bombard {

using namespace draw_screen;

namespace {

const char* const kNoCrystals = "크리스탈이 충분하지 않습니다.";
// The 15 is fixed text, while the crystals charged come from the price list (entries 0 and 2), so
// a new price needs a new label. The coin labels below pair in the same way with the costs in
// OneItemFor.
const char* const kRetryCrystals = "다시뽑기      X15";
const char* const kRetry20000 = "다시뽑기 녹슨코인X20,000";
const char* const kRetry5000 = "다시뽑기 녹슨코인X5,000";
const char* const kRetry100 = "다시뽑기 녹슨코인X100";

}  // namespace

// Registers the members under fixed strings. AfterAnim and GotchaSound must keep the same strings
// that DrawEleven hands to the scheduler.
void Gotcha::Describe(platform::Describer<Gotcha>& d) {
  d.field("Gotcha_Window", &Gotcha::Gotcha_Window)
      .field("Bomb_1_Choice_window", &Gotcha::Bomb_1_Choice_window)
      .field("Bomb_10_Choice_window", &Gotcha::Bomb_10_Choice_window)
      .field("BombIcon", &Gotcha::BombIcon)
      .field("bomb_Level", &Gotcha::bomb_Level)
      .field("bomb10_Level", &Gotcha::bomb10_Level)
      .field("RelicIcon", &Gotcha::RelicIcon)
      .field("RelicNameIndex", &Gotcha::RelicNameIndex)
      .field("AirplaneIcon", &Gotcha::AirplaneIcon)
      .field("AirplaneNameIndex", &Gotcha::AirplaneNameIndex)
      .field("AirplaneAbliIndex", &Gotcha::AirplaneAbliIndex)
      .field("AirplaneAbliIndex2", &Gotcha::AirplaneAbliIndex2)
      .field("AirplaneAbli", &Gotcha::AirplaneAbli)
      .field("ItemNum", &Gotcha::ItemNum)
      .field("BombName", &Gotcha::BombName)
      .field("BombNameIndex", &Gotcha::BombNameIndex)
      .field("BombAbli", &Gotcha::BombAbli)
      .field("BombAbliIndex", &Gotcha::BombAbliIndex)
      .field("BombIcon10", &Gotcha::BombIcon10)
      .field("Bomb10Name", &Gotcha::Bomb10Name)
      .field("Bomb10Abli", &Gotcha::Bomb10Abli)
      .field("Airplane10Abli", &Gotcha::Airplane10Abli)
      .field("anim", &Gotcha::anim)
      .field("retryCount", &Gotcha::retryCount)
      .field("Button_10", &Gotcha::Button_10)
      .field("RelicButton", &Gotcha::RelicButton)
      .field("RelicbuyButton", &Gotcha::RelicbuyButton)
      .field("CoinIcon", &Gotcha::CoinIcon)
      .field("Price1", &Gotcha::Price1)
      .field("price", &Gotcha::price)
      .field("Mark", &Gotcha::Mark)
      .field("Probabilitywindow", &Gotcha::Probabilitywindow)
      .field("soundcount", &Gotcha::soundcount)
      .field("MainTitle", &Gotcha::MainTitle)
      .field("MainTitle10", &Gotcha::MainTitle10)
      .field("MainTitle_Index", &Gotcha::MainTitle_Index)
      .field("buyCoin", &Gotcha::buyCoin)
      .field("probabilityTable", &Gotcha::probabilityTable)
      .field("probability20000Table", &Gotcha::probability20000Table)
      .field("probability5000Table", &Gotcha::probability5000Table)
      .field("AirPlaneprobabilityTable", &Gotcha::AirPlaneprobabilityTable)
      .field("Airprobability5000Table", &Gotcha::Airprobability5000Table)
      .field("RelicTable", &Gotcha::RelicTable)
      .field("RelicMultiplier", &Gotcha::RelicMultiplier)
      .field("RelicStep", &Gotcha::RelicStep)
      .field("Flourish", &Gotcha::Flourish)
      .op("Bomb_1_Choice", &Gotcha::Bomb_1_Choice)
      .op("Bomb_10_Choice", &Gotcha::Bomb_10_Choice)
      .op("AirPlane_1_Choice", &Gotcha::AirPlane_1_Choice)
      .op("Airplane_10_Choice", &Gotcha::Airplane_10_Choice)
      .op("BuyCoin", &Gotcha::BuyCoin)
      .op("retry", &Gotcha::retry)
      .op("AfterAnim", &Gotcha::AfterAnim)
      .op("GotchaSound", &Gotcha::GotchaSound)
      .op("IconDie", &Gotcha::IconDie)
      .op("probability", &Gotcha::probability)
      .op("probability20000", &Gotcha::probability20000)
      .op("probability5000", &Gotcha::probability5000)
      .op("AirPlaneprobability", &Gotcha::AirPlaneprobability)
      .op("Airprobability5000", &Gotcha::Airprobability5000)
      .op("Exit", &Gotcha::Exit)
      .op("Gotcha_Exit", &Gotcha::Gotcha_Exit)
      .op("ProbabilityWindow", &Gotcha::ProbabilityWindow)
      .op("Marks", &Gotcha::Marks)
      .op("Relic_1_Choice", &Gotcha::Relic_1_Choice)
      .op("RelicProbability", &Gotcha::RelicProbability);
}

void Gotcha::Shown() { SetShown(RelicButton, !AllRelicsFull()); }

// ---- tables ----

void Gotcha::Pick(DrawTable* table, platform::Random::Stream stream) {
  if (!table) return;  // a scene without the table leaves the last kind drawn
  // Upper() is exclusive: a last row ending at 99 gives 100, so r runs from 0 to 99. The kind
  // lands in ItemNum, which DrawOne and DrawEleven read straight after the call.
  ItemNum = table->Pick(scene().random().RangeInt(0, table->Upper(), stream));
}

// Bombs and airplanes each draw from their own stream, and draws paid with rusty coins from a third:
// the n-th bomb drawn with crystals is the same whatever airplanes or coin draws came between.
platform::Random::Stream Gotcha::StreamOf(bool airplane, bool crystals) {
  // Tested first, so a coin draw ignores `airplane`: coin bombs and coin airplanes share one
  // stream, and each draw shifts what the other family gets next.
  if (!crystals) return platform::Random::Stream::CoinDraws;
  return airplane ? platform::Random::Stream::Airplanes : platform::Random::Stream::Bombs;
}

// These only set ItemNum: nothing is paid and no copy is added. With a table present, each call
// still uses up a number of its stream, so it changes what the next paid draw from that stream
// gives.
void Gotcha::probability() { Pick(probabilityTable, StreamOf(false)); }
void Gotcha::probability20000() { Pick(probability20000Table, StreamOf(false, false)); }
void Gotcha::probability5000() { Pick(probability5000Table, StreamOf(false, false)); }
void Gotcha::AirPlaneprobability() { Pick(AirPlaneprobabilityTable, StreamOf(true)); }
void Gotcha::Airprobability5000() { Pick(Airprobability5000Table, StreamOf(true, false)); }

// ---- one bomb or airplane ----

bool Gotcha::OneItemFor(bool airplane, OneItem* out) const {
  // Bombs answer to modes 0, 1, 3 and 4, airplanes to 0, 2 and 5. Any other pairing returns false
  // and leaves `out` untouched, so DrawOne stops before it charges anything.
  const int32_t mode = buyCoin;
  if (!airplane) {
    switch (mode) {
      case 0: *out = {false, kBomb1, Price(0), true, kRetryCrystals, probabilityTable}; return true;
      case 1: *out = {false, kBombCoin20000, 20000, false, kRetry20000, probability20000Table}; return true;
      case 3: *out = {false, kBombCoin5000, 5000, false, kRetry5000, probability5000Table}; return true;
      // Same odds table as the crystal bomb, but the random number comes from the coin stream, so
      // cheap draws do not move the crystal sequence.
      case 4: *out = {false, kBombCoin100, 100, false, kRetry100, probabilityTable}; return true;
      default: return false;
    }
  }
  switch (mode) {
    case 0: *out = {true, kAirplane1, Price(2), true, kRetryCrystals, AirPlaneprobabilityTable}; return true;
    case 2: *out = {true, kAirplaneCoin5000, 5000, false, kRetry5000, Airprobability5000Table}; return true;
    case 5: *out = {true, kAirplaneCoin100, 100, false, kRetry100, AirPlaneprobabilityTable}; return true;
    default: return false;
  }
}

void Gotcha::Bomb_1_Choice() { DrawOne(false); }
void Gotcha::AirPlane_1_Choice() { DrawOne(true); }

void Gotcha::DrawOne(bool airplane) {
  Click();
  OneItem d;
  if (!OneItemFor(airplane, &d)) {
    // Each way out of this method clears buyCoin. If a refused 20000-coin draw left it at 1, the
    // next plain press of the bomb button would be a coin draw too.
    buyCoin = 0;
    return;
  }
  auto& dc = DataController::Instance();
  const float balance = d.crystals ? dc.Cash() : dc.Coin();
  // A balance equal to the cost is enough. Apart from the click nothing has happened yet, so a
  // refusal keeps the earlier result, retryCount and label as they were.
  if (balance < d.cost) {
    HubNotify(d.crystals ? kNoCrystals : kNoCoins);
    buyCoin = 0;
    return;
  }
  SetLabelText(MainTitle, Title(airplane ? 2 : 0));
  DrawSound();
  if (d.crystals) dc.Cash(dc.Cash() - d.cost);
  else dc.Coin(dc.Coin() - d.cost);
  dc.Gotch(dc.Gotch() + 1);

  // Icon 0 goes with the crystal label, which has no currency name. Coin labels spell out the
  // currency, so both icons are hidden for them; icon 1 belongs to the relic draw.
  SetShown(ControlAt(CoinIcon, 0), d.crystals);
  SetShown(ControlAt(CoinIcon, 1), false);
  SetLabelText(Price1, d.retry_label);
  // Only this result's picture may show: the other families' pictures go (an earlier relic or
  // airplane must not show through a bomb, nor a relic through an airplane).
  SetShown(RelicIcon, false);
  if (airplane) SetPicture(AirplaneIcon, "");
  else SetShown(AirplaneIcon, false);
  retryCount = d.kind;
  SetShown(Bomb_1_Choice_window, true);
  // Bombs have one picture object per kind, so the previous one must be hidden before kind n is
  // shown. Airplanes need no such step, as they swap the picture on a single object.
  IconDie();

  Pick(d.table, StreamOf(airplane, d.crystals));
  const int32_t n = ItemNum;
  if (airplane) {
    SetPicture(AirplaneIcon, "AirPlane" + std::to_string(n));
    SetShown(AirplaneIcon, true);
    SetLabelText(BombName, TextAt(AirplaneNameIndex, n));
    SetLabelText(BombAbli, "공격속도 " + TextAt(AirplaneAbliIndex, n) + "%");
    SetLabelText(AirplaneAbli, "골드 획득량 x" + TextAt(AirplaneAbliIndex2, n) + "배");
  } else {
    // Only airplanes have this second ability line; without clearing it, the text of an earlier
    // airplane would stay under the bomb.
    SetLabelText(AirplaneAbli, "");
    SetShown(ControlAt(BombIcon, n), true);
    SetLabelText(BombName, TextAt(BombNameIndex, n));
    SetLabelText(BombAbli, "공격력 X " + TextAt(BombAbliIndex, n) + "배");
  }
  SetPicture(bomb_Level, "");
  SetPicture(bomb_Level, "level" + std::to_string(n));
  SetShown(bomb_Level, true);  // a relic result before this one hid it
  const Family family = airplane ? Family::Airplane : Family::Bomb;
  // The kind drawn is also the index of its count within the family: drawing bomb 4 with 2 copies
  // held stores 3.
  dc.Set(family, float(n), dc.Get(family, float(n)) + 1);
  if (Flourish) Flourish->Play("GotchaAnim");
  buyCoin = 0;
}

// ---- eleven bombs or airplanes ----

void Gotcha::Bomb_10_Choice() { DrawEleven(false); }
void Gotcha::Airplane_10_Choice() { DrawEleven(true); }

void Gotcha::DrawEleven(bool airplane) {
  Click();
  auto& dc = DataController::Instance();
  // Price entries: 0 for one bomb, 1 for eleven, 2 for one airplane, 3 for eleven. MainTitle_Index
  // follows the same order.
  const float cost = Price(airplane ? 3 : 1);
  if (dc.Cash() < cost) {
    HubNotify(kNoCrystals);
    return;
  }
  SetLabelText(MainTitle10, Title(airplane ? 3 : 1));
  dc.Cash(dc.Cash() - cost);
  // The first draw sound comes with the draw itself, then one every 0.2 s.
  GotchaSound();
  scene().calls().Repeat(this, "GotchaSound", 0.2, 0.2);
  dc.Gotch(dc.Gotch() + float(kSlots));
  retryCount = airplane ? kAirplane11 : kBomb11;
  SetShown(Bomb_10_Choice_window, true);
  // Stays hidden until AfterAnim brings it back together with the slot texts.
  SetShown(Button_10, false);
  const Family family = airplane ? Family::Airplane : Family::Bomb;
  // Each slot is a draw of its own, with its own random number and copy. Its picture shows at
  // once, while level, name and ability are filled in hidden.
  for (int32_t i = 0; i < kSlots; ++i) {
    platform::GameObject* icon = ControlAt(BombIcon10, i);
    platform::GameObject* level = ControlAt(bomb10_Level, i);
    // AfterAnim shows this label after bomb draws as well, so it has to be empty unless an
    // airplane fills it further down.
    SetLabelText(ControlAt(Airplane10Abli, i), "");
    SetPicture(icon, "");
    SetPicture(level, "");
    SetShown(level, false);
    Pick(airplane ? AirPlaneprobabilityTable : probabilityTable, StreamOf(airplane));
    const int32_t n = ItemNum;
    SetPicture(icon, (airplane ? "Airplane" : "bomb") + std::to_string(n));
    SetShown(icon, true);
    if (anim) anim->Play("GotchaAnim");
    SetPicture(level, "level" + std::to_string(n));
    platform::GameObject* name = ControlAt(Bomb10Name, i);
    platform::GameObject* abli = ControlAt(Bomb10Abli, i);
    SetShown(name, false);
    SetShown(abli, false);
    if (airplane) {
      platform::GameObject* abli2 = ControlAt(Airplane10Abli, i);
      SetShown(abli2, false);
      SetLabelText(name, TextAt(AirplaneNameIndex, n));
      SetLabelText(abli, "공격속도 " + TextAt(AirplaneAbliIndex, n) + "%");
      SetLabelText(abli2, "골드 획득량 x" + TextAt(AirplaneAbliIndex2, n) + "배");
    } else {
      SetLabelText(name, TextAt(BombNameIndex, n));
      SetLabelText(abli, "공격력 X " + TextAt(BombAbliIndex, n) + "배");
    }
    scene().calls().Once(this, "AfterAnim", 2);
    // The count is read afresh for each slot, so duplicates add up: two slots giving kind 3 with 4
    // held store 5, then 6.
    dc.Set(family, float(n), dc.Get(family, float(n)) + 1);
  }
}

// Only switches objects on, so running it again for the same draw changes nothing.
void Gotcha::AfterAnim() {
  for (int32_t i = 0; i < kSlots; ++i) {
    SetShown(ControlAt(bomb10_Level, i), true);
    SetShown(ControlAt(Bomb10Name, i), true);
    SetShown(ControlAt(Bomb10Abli, i), true);
    SetShown(ControlAt(Airplane10Abli, i), true);
  }
  SetShown(Button_10, true);
}

void Gotcha::GotchaSound() {
  DrawSound();
  // soundcount is 0 in the direct call from DrawEleven and 10 in the tenth repeat, so eleven
  // sounds play, the last about 2 s after the first. That last call stops the repeat and resets
  // the count for the next eleven-draw.
  const int32_t before = soundcount;
  soundcount = before + 1;
  if (before == 10) {
    scene().calls().Cancel(this, "GotchaSound");
    soundcount = 0;
  }
}

// ---- coin draws and retry ----

void Gotcha::BuyCoin(int32_t what) {
  // buyCoin is `what` plus 1, because 0 stands for crystals: `what` 2 gives mode 3, the 5000-coin
  // bomb. It must be set before the choice call, which reads and clears it. Other values draw
  // nothing.
  switch (what) {
    case 0: buyCoin = 1; return Bomb_1_Choice();
    case 1: buyCoin = 2; return AirPlane_1_Choice();
    case 2: buyCoin = 3; return Bomb_1_Choice();
    case 3: buyCoin = 4; return Bomb_1_Choice();
    case 4: buyCoin = 5; return AirPlane_1_Choice();
    default: return;
  }
}

void Gotcha::retry() {
  // Coin kinds 5 to 9 go back to buyCoin 1 to 5, so kBombCoin5000 (7) sets 3. The crystal kinds
  // set nothing and rely on DrawOne having left buyCoin at 0. Each retry is charged again in full.
  switch (retryCount) {
    case kBomb1: return Bomb_1_Choice();
    case kBomb11: return Bomb_10_Choice();
    case kAirplane1: return AirPlane_1_Choice();
    case kAirplane11: return Airplane_10_Choice();
    case kRelic1: return Relic_1_Choice();
    case kBombCoin20000: buyCoin = 1; return Bomb_1_Choice();
    case kAirplaneCoin5000: buyCoin = 2; return AirPlane_1_Choice();
    case kBombCoin5000: buyCoin = 3; return Bomb_1_Choice();
    case kBombCoin100: buyCoin = 4; return Bomb_1_Choice();
    case kAirplaneCoin100: buyCoin = 5; return AirPlane_1_Choice();
    default: return;
  }
}

// ---- windows and badge ----

void Gotcha::IconDie() {
  for (platform::GameObject* o : BombIcon) SetShown(o, false);
}

// Copies are counted during the draw itself, so closing an eleven-draw before its reveal loses
// none of them.
void Gotcha::Exit() {
  SetShown(Bomb_1_Choice_window, false);
  SetShown(Bomb_10_Choice_window, false);
}

void Gotcha::Gotcha_Exit() { SetShown(Gotcha_Window, false); }

void Gotcha::ProbabilityWindow(int32_t what) {
  if (what == 0) SetShown(Probabilitywindow, true);
  else if (what == 1) SetShown(Probabilitywindow, false);
}

void Gotcha::Marks() {
  auto& dc = DataController::Instance();
  // Both limits are fixed numbers and do not follow the price list or the coin costs in
  // OneItemFor; a change there must be repeated here.
  const bool lit = dc.Coin() >= 100 || dc.Cash() >= 15;
  // Compared first because this runs every frame: SetActive is called only when the state really
  // changes.
  if (Mark && Mark->active_self() != lit) Mark->SetActive(lit);
}

}  // namespace bombard
