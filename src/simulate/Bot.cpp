#include "simulate/Bot.h"

#include <algorithm>
#include <cmath>

#include "combat/BombSpawn.h"
#include "draws/Gotcha.h"
#include "maps/DungeonEntry.h"
#include "shell/UIManager.h"
#include "platform/engine/GameObject.h"
#include "state/Signals.h"

namespace bombard::simulate {

namespace {

const BotProfile kProfiles[] = {
    {.name = "active",
     .about = "holds the attack control, 20 % of the time in the menus, uses everything the game offers"},
    {.name = "tapper", .about = "the same player tapping the attack control 2.5 times a second, no hold",
     .attack = Attack::Tap, .taps_per_second = 2.5},
    {.name = "casual", .about = "the active player with the game open 10 minutes at the start of every hour",
     .session_minutes = 10},
    {.name = "idle", .about = "lets the auto-attack buff fight; otherwise only claims and buys",
     .attack = Attack::None, .menu_share = 0, .drone = false, .dungeon = false, .fever = false,
     .auto_attack_only = true},
};

// The seven stat lines: operation, stored price, and the stored value that caps the line.
struct UpgradeLine {
  const char* op;
  const char* price;
  const char* capped_by;
  float cap;
  bool drone;
};
const UpgradeLine kLines[] = {
    {"DamageUp", "DamagePrice", nullptr, 0, false},
    {"CriticalUp", "CriticalPrice", nullptr, 0, false},
    {"CriticalperUp", "CriticalperPrice", "Criticalper", 100, false},
    {"FeverUp", "FeverPrice", "FeverLevel", 950, false},
    {"DroneUp", "Drone_Price", nullptr, 0, true},
    {"Drone_CriticalUp", "Drone_CriticalPrice", nullptr, 0, true},
    {"Drone_CriticalperUp", "Drone_CriticalperPrice", "Drone_Criticalper", 100, true},
};

constexpr int kBombKinds = 15;
constexpr int kAirplaneKinds = 10;
constexpr int kStages = 40;
// The dungeon monster a bot fights (its rewards include the most crystals).
constexpr int32_t kDungeonMonster = 2;
// The map screen's entry in the main menu.
constexpr int32_t kMapMenu = 2;
constexpr int kDroneCrystalLevels = 3;
// The buff slot of the auto-attack.
constexpr int kAutoAttackSlot = 2;  // levels whose crystal attempt succeeds at least 60 % of the time

std::string Built(const char* prefix, int n) { return prefix + std::to_string(n); }

}  // namespace

const BotProfile* BotProfile::Find(const std::string& name) {
  for (const BotProfile& p : kProfiles)
    if (p.name == name) return &p;
  return nullptr;
}

std::vector<std::string> BotProfile::Names() {
  std::vector<std::string> out;
  for (const BotProfile& p : kProfiles) out.push_back(p.name);
  return out;
}

std::string BotProfile::NameList() {
  std::string out;
  const std::vector<std::string> names = Names();
  for (size_t i = 0; i < names.size(); ++i) out += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return out;
}

void Bot::Opened() {
  last_slow_ = -1e9;
  empty_since_ = now_;
  held_ = tap_control_ = 0;
  next_reach_ = next_tap_ = now_;
  in_menu_ = false;
  next_menu_ = now_ + FieldStretch();
}

double Bot::FieldStretch() const {
  const double share = profile_.menu_share;
  return share > 0 ? BotProfile::kMenuVisitSeconds * (1 - share) / share : 1e300;
}

void Bot::BeforeFrame(GameDriver& g, double play_seconds) {
  if (profile_.attack != Attack::Tap || play_seconds < next_tap_) return;
  next_tap_ += 1 / profile_.taps_per_second;
  if (next_tap_ < play_seconds) next_tap_ = play_seconds;
  // A tap: down, up and the tap itself, on the control at hand as last seen.
  if (tap_control_) g.TapControl(tap_control_);
}

void Bot::Hold(GameDriver& g) {
  const bool held_still = held_ && g.HoldsFire(held_);
  if (now_ < next_reach_ && (held_still || !held_)) return;
  next_reach_ = now_ + 1;
  platform::GameObject* at_hand = g.AttackControlAtHand();
  const uint64_t id = at_hand ? at_hand->id() : 0;
  if (profile_.attack == Attack::Tap) {
    tap_control_ = id;
    return;
  }
  if (id == held_ && held_still) return;
  // The finger leaves the control it held (hidden, covered, or another at hand) for the new one.
  if (held_) g.Control(held_, platform::ControlEventKind::Release);
  held_ = id;
  if (held_) g.Control(held_, platform::ControlEventKind::Press);
}

void Bot::Menus(GameDriver& g) {
  if (profile_.menu_share <= 0) return;
  const bool ordinary = g.Read("boss_Check") == BossCheck::kOrdinary;
  if (in_menu_) {
    if (now_ >= menu_until_ || !ordinary) LeaveMenu(g);
    return;
  }
  if (now_ < next_menu_ || !ordinary) return;
  // A visit to one of the panels in turn: upgrades, equipment, maps, draws, relics, missions, shop.
  constexpr int32_t kPanels = 7;
  g.Call("UIManager", "MainMenuOpen", int32_t(menu_visits_++ % kPanels));
  in_menu_ = true;
  menu_until_ = now_ + BotProfile::kMenuVisitSeconds;
  next_reach_ = now_;
}

void Bot::LeaveMenu(GameDriver& g) {
  if (in_menu_) g.Call("UIManager", "MainMenuClose");
  in_menu_ = false;
  next_menu_ = now_ + FieldStretch();
  next_reach_ = now_;
}

void Bot::Dismiss(GameDriver& g) {
  // The help shown at the first start and a dungeon run's result panel cover the field until the
  // player closes them.
  if (auto* ui = dynamic_cast<UIManager*>(g.Find("UIManager")); ui && ui->help && ui->help->visible())
    g.Call("UIManager", "Help", int32_t(1));
  if (auto* entry = dynamic_cast<DungeonEntry*>(g.Find("DungeonEntry")); entry && entry->Result && entry->Result->visible())
    g.Call("DungeonEntry", "ResultClose");
}

void Bot::Think(GameDriver& g, double play_seconds) {
  now_ = play_seconds;
  Dismiss(g);
  Menus(g);
  if (profile_.attack != Attack::None) Hold(g);
  if (profile_.fever) {
    auto* launcher = dynamic_cast<BombSpawn*>(g.Find("BombSpawn"));
    if (launcher && launcher->image && launcher->image->image && launcher->image->image->fill >= 1 &&
        launcher->fever)
      g.Call("BombSpawn", "StartFever");
  }
  // Rusty coins rise from a kill and wait for a tap (3 s): a look twice a second finds each one.
  if (now_ >= next_coins_) {
    g.CallAll("StarCoin", "Touch");
    next_coins_ = now_ + 0.5;
  }
  // A field left empty for five seconds outside a boss fight or a run: the player chooses the map
  // again, the one control that brings a monster back.
  if (g.Find("Monster") || g.Read("boss_Check") != 0) empty_since_ = now_;
  else if (now_ - empty_since_ > 5) {
    ++field_emptied_;
    ChooseMap(g, int(g.Read("Monster_Num")));
    empty_since_ = now_;
  }
  // A newer map first: moving on comes before calling the next boss.
  if (profile_.advances_maps) AdvanceMap(g);
  if (profile_.calls_boss) Boss(g);
  if (profile_.upgrades) Upgrade(g);
  // The slower habits: a look at the other screens every ten seconds.
  if (now_ - last_slow_ < 10) return;
  last_slow_ = now_;
  if (profile_.equips) Equip(g);
  if (profile_.draws) Draw(g);
  if (profile_.drone) DroneCare(g);
  if (profile_.claims) Claim(g);
  if (profile_.buffs) Buffs(g);
  if (profile_.dungeon) Dungeon(g);
}

namespace {

// The stat upgrade on sale at the lowest price: the lines below their cap, the drone's once it is bought.
const UpgradeLine* Cheapest(GameDriver& g, double* price) {
  const bool has_drone = g.Read("Drone_Check") == 1;
  const UpgradeLine* best = nullptr;
  for (const UpgradeLine& l : kLines) {
    if (l.drone && !has_drone) continue;
    if (l.capped_by && g.Read(l.capped_by) >= l.cap) continue;
    const double p = g.Read(l.price);
    if (!best || p < *price) best = &l, *price = p;
  }
  return best;
}

}  // namespace

double CheapestUpgradePrice(GameDriver& g) {
  double price = 0;
  return Cheapest(g, &price) ? price : 0;
}

void Bot::Upgrade(GameDriver& g) {
  // Best value: the cheapest line, since every line's price grows by the same bands.
  for (int bought = 0; bought < 20; ++bought) {
    double price = 0;
    const UpgradeLine* best = Cheapest(g, &price);
    if (!best || g.Read("Gold") < price) return;
    g.Call("Strengthen", best->op);
  }
}

bool Bot::UncoverBattleControls(GameDriver& g, bool for_boss) {
  if (!BuffRunning(g, kAutoAttackSlot)) return true;
  // The running auto-attack covers the boss and map controls: a player who lets it fight waits for
  // its end before a boss (it fights the boss), any other ends it with its own control.
  if (profile_.auto_attack_only && for_boss) return false;
  g.Call("ADService", "AutoClickDie");
  return true;
}

void Bot::Boss(GameDriver& g) {
  if (g.Read("boss_Check") != BossCheck::kOrdinary || g.Read("Monster_die") != MonsterDie::kNone) return;
  if (g.Read("Monster_Count") < 20 || !UncoverBattleControls(g, true)) return;
  g.Call("MonsterSpawn", "Boss");
  // A player who lets the auto-attack fight starts it again for the boss.
  if (profile_.auto_attack_only && profile_.buffs) Buffs(g);
}

void Bot::AdvanceMap(GameDriver& g) {
  if (g.Read("boss_Check") != BossCheck::kOrdinary) return;
  const int stage = int(g.Read("Monster_Num"));
  const int open = int(std::min<double>(g.Read("boss_Clear"), kStages - 1));
  if (stage >= open || g.Read(Built("First_Boss", stage)) != 1) return;
  ChooseMap(g, open);
}

void Bot::ChooseMap(GameDriver& g, int map) {
  if (!UncoverBattleControls(g, false)) return;
  // The map screen opens, its choose gate arms, the map is chosen, the screen closes (and with it
  // any panel the visit had open).
  LeaveMenu(g);
  g.Call("UIManager", "MainMenuOpen", int32_t(kMapMenu));
  g.Frame(1.0f / 30);
  g.Call("Battle", "Select_Monster", int32_t(map));
  g.Call("UIManager", "MainMenuClose");
}

void Bot::Equip(GameDriver& g) {
  for (int n = 0; n + 1 < kBombKinds; ++n) {
    const int cost = n >= 9 ? 3 : 6;
    for (int tries = 0; tries < 50 && g.Read(Built("Bomb", n)) >= cost; ++tries) g.Call("Airplane", "synthesis_bomb", int32_t(n));
  }
  for (int n = 0; n + 1 < kAirplaneKinds; ++n)
    for (int tries = 0; tries < 50 && g.Read(Built("Airplane", n)) >= 6; ++tries)
      g.Call("Airplane", "synthesis_Airplaneint", int32_t(n));
  int best_bomb = -1, best_plane = -1;
  for (int n = 0; n < kBombKinds; ++n)
    if (g.Read(Built("Bomb", n)) >= 1) best_bomb = n;
  for (int n = 0; n < kAirplaneKinds; ++n)
    if (g.Read(Built("Airplane", n)) >= 1) best_plane = n;
  if (best_bomb >= 0 && g.Read("Bomb_Num") != best_bomb) g.Call("Airplane", "Select_bomb", int32_t(best_bomb));
  // The fever airplane stands in while the fever runs; equip only outside it.
  const double plane = g.Read("Airplane_Num");
  if (best_plane >= 0 && plane != 10 && plane != best_plane) g.Call("Airplane", "Select_Airplane", int32_t(best_plane));
}

void Bot::Draw(GameDriver& g) {
  if (!g.Find("Gotcha")) return;
  // Rusty coins: the relic draw first (relics raise every multiplier for good), then coin draws of
  // bombs, the biggest first, keeping 100 back for the drone until it is bought.
  const double reserve = (profile_.drone && g.Read("Drone_Check") == 0) ? 100 : 0;
  for (int i = 0; i < 20 && g.Read("Coin") - reserve >= 50 && g.Has("Gotcha", "Relic_1_Choice"); ++i) {
    const double before = g.Read("Coin");
    g.Call("Gotcha", "Relic_1_Choice");
    g.Call("Gotcha", "Exit");
    if (g.Read("Coin") >= before) break;  // every relic is full, or the draw is refused
  }
  struct CoinDraw { int32_t what; double cost; };
  const CoinDraw coin_draws[] = {{0, 20000}, {2, 5000}, {3, 100}};
  for (const CoinDraw& d : coin_draws)
    for (int i = 0; i < 50 && g.Read("Coin") - reserve >= d.cost; ++i) {
      g.Call("Gotcha", "BuyCoin", d.what);
      g.Call("Gotcha", "Exit");
    }
  // Crystals: eleven-draws only (an item costs about 9 crystals there against 15 singly), two of
  // bombs for every one of airplanes, in that fixed order: the k-th eleven-draw is the same for every
  // player, made as soon as the crystals come in, so a player with more crystals is never behind in
  // what they drew. The drone's level attempts take crystals too: they come first while the drone is
  // below its top.
  const double keep =
      (profile_.drone && g.Read("Drone_Check") == 1 && g.Read("Drone_Num") < kDroneCrystalLevels) ? 25 : 0;
  // The prices are the ones the draw screen's labels show.
  auto* gotcha = dynamic_cast<Gotcha*>(g.Find("Gotcha"));
  for (int i = 0; gotcha && i < 20; ++i) {
    const bool planes = elevens_ % 3 == 2;
    const size_t slot = planes ? 3 : 1;
    const double eleven = slot < gotcha->price.size() ? double(gotcha->price[slot]) : 1e30;
    const double before = g.Read("Cash");
    if (before - keep < eleven) break;
    g.Call("Gotcha", planes ? "Airplane_10_Choice" : "Bomb_10_Choice");
    g.Call("Gotcha", "Exit");
    if (before - g.Read("Cash") <= 0) break;
    ++elevens_;
  }
}

void Bot::DroneCare(GameDriver& g) {
  if (!g.Has("Airplane", "Buy_Drone")) return;
  if (g.Read("Drone_Check") == 0) {
    if (g.Read("Coin") >= 100) g.Call("Airplane", "Buy_Drone");
    return;
  }
  // A failed attempt costs a level, so crystals go in only while success is at least as likely
  // (the first three levels); past them only protection tickets, which keep the level.
  for (int i = 0; i < 10 && g.Read("Drone_Num") < 9; ++i) {
    if (g.Read("Drone_Defense") >= 1) g.Call("Airplane", "Protect_Drone");
    else if (g.Read("Drone_Num") < kDroneCrystalLevels && g.Read("Cash") >= 25) g.Call("Airplane", "Strenge_Drone");
    else break;
  }
}

void Bot::Claim(GameDriver& g) {
  if (g.Has("Achievements", "bosang"))
    for (int32_t m = 0; m < 10; ++m) g.Call("Achievements", "bosang", m);
}

void Bot::Buffs(GameDriver& g) {
  if (!g.Find("ADService")) return;
  // Tickets first; a rewarded video when none is left (the video grants a ticket and spends it).
  struct Buff { const char* ticket; const char* use; const char* video; int slot; };
  const Buff buffs[] = {{"AutoTicket", "TKAutoClick", "ADAutoClick", kAutoAttackSlot},
                        {"GoldTicket", "TKGoldUP", "ADGoldUP", 0},
                        {"DamageTicket", "TKDamageUp", "ADDamageUp", 1}};
  for (const Buff& b : buffs) {
    if (profile_.auto_attack_only && b.slot != kAutoAttackSlot) continue;
    if (BuffRunning(g, b.slot)) continue;
    if (g.Read(b.ticket) >= 1) g.Call("ADService", b.use);
    else if (g.Call("ADService", b.video)) g.WatchVideo();
  }
  if (g.Read("Free") >= 300) {
    if (g.Call("ADService", "FreeDia")) g.WatchVideo();
  }
}

bool Bot::BuffRunning(GameDriver& g, int slot) const {
  auto* b = g.Find("ADService");
  const platform::BehaviourType* t = platform::BehaviourRegistry::Get().Find("ADService");
  const platform::FieldInfo* f = t ? t->Field("Lock") : nullptr;
  if (!b || !f || f->kind != platform::FieldKind::ObjectList) return false;
  const auto& locks = *static_cast<std::vector<platform::GameObject*>*>(f->addr(*b));
  return size_t(slot) < locks.size() && locks[size_t(slot)] && locks[size_t(slot)]->active_self();
}

void Bot::Dungeon(GameDriver& g) {
  // A run every ten minutes of play, against the strongest monster the screen offers.
  if (!g.Has("DungeonEntry", "Open") || now_ - last_dungeon_ < 600) return;
  if (g.Read("boss_Check") != 0) return;
  last_dungeon_ = now_;
  LeaveMenu(g);  // the dungeon screen opens over the field, closing the menus
  g.Call("DungeonEntry", "Open");
  g.Frame(1.0f / 30);
  // The monster whose rewards include crystals, the currency the draws and the drone need.
  g.Call("Dungeon", "Choice", int32_t(kDungeonMonster));
  g.Call("Dungeon", "Entrance");
}

}  // namespace bombard::simulate
