#include "simulate/Bot.h"

#include <algorithm>
#include <cmath>

#include "combat/BombSpawn.h"
#include "platform/GameObject.h"
#include "state/Signals.h"

namespace bombard::simulate {

namespace {

const BotProfile kProfiles[] = {
    // Plays all the time and uses everything the game offers.
    {.name = "active"},
    // Ten minutes at the start of every hour; the game is closed the rest of the time.
    {.name = "casual", .session_minutes = 10},
    // Lets the auto-attack buff do the fighting; otherwise only claims and buys.
    {.name = "idle", .attacks = false, .draws = false, .drone = false, .dungeon = false, .fever = false,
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
// The map screen's entry in the main menu.
constexpr int32_t kMapMenu = 2;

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

void Bot::BeforeFrame(GameDriver& g) {
  // A finger on the attack control: the launcher drops a bomb whenever it is armed.
  if (profile_.attacks) g.Call("BombSpawn", "launch_bomb");
}

void Bot::Think(GameDriver& g, double play_seconds) {
  now_ = play_seconds;
  if (profile_.fever) {
    auto* launcher = dynamic_cast<BombSpawn*>(g.Find("BombSpawn"));
    if (launcher && launcher->image && launcher->image->image && launcher->image->image->fill >= 1 &&
        launcher->fever)
      g.Call("BombSpawn", "StartFever");
  }
  // Rusty coins rise from a kill and wait for a tap.
  g.CallAll("StarCoin", "Touch");
  if (profile_.calls_boss) Boss(g);
  if (profile_.upgrades) Upgrade(g);
  // The slower habits: a look at the other screens every ten seconds.
  if (now_ - last_slow_ < 10) return;
  last_slow_ = now_;
  if (profile_.advances_maps) AdvanceMap(g);
  if (profile_.equips) Equip(g);
  if (profile_.draws) Draw(g);
  if (profile_.drone) DroneCare(g);
  if (profile_.claims) Claim(g);
  if (profile_.buffs) Buffs(g);
  if (profile_.dungeon) Dungeon(g);
}

void Bot::Upgrade(GameDriver& g) {
  const bool has_drone = g.Read("Drone_Check") == 1;
  // Best value: the cheapest line, since every line's price grows by the same bands.
  for (int bought = 0; bought < 20; ++bought) {
    const UpgradeLine* best = nullptr;
    double best_price = 0;
    for (const UpgradeLine& l : kLines) {
      if (l.drone && !has_drone) continue;
      if (l.capped_by && g.Read(l.capped_by) >= l.cap) continue;
      const double price = g.Read(l.price);
      if (!best || price < best_price) best = &l, best_price = price;
    }
    if (!best || g.Read("Gold") < best_price) return;
    g.Call("Strengthen", best->op);
  }
}

void Bot::Boss(GameDriver& g) {
  if (g.Read("boss_Check") != BossCheck::kOrdinary || g.Read("Monster_die") != MonsterDie::kNone) return;
  if (g.Read("Monster_Count") < 20) return;
  g.Call("MonsterSpawn", "Boss");
}

void Bot::AdvanceMap(GameDriver& g) {
  if (g.Read("boss_Check") != BossCheck::kOrdinary) return;
  const int stage = int(g.Read("Monster_Num"));
  const int open = int(std::min<double>(g.Read("boss_Clear"), kStages - 1));
  if (stage >= open || g.Read(Built("First_Boss", stage)) != 1) return;
  // The map screen opens, its choose gate arms, the newest map is chosen, the screen closes.
  g.Call("UIManager", "MainMenuOpen", int32_t(kMapMenu));
  g.Frame(1.0f / 30);
  g.Call("Battle", "Select_Monster", int32_t(open));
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

void Bot::Draw(GameDriver&) {}
void Bot::DroneCare(GameDriver&) {}
void Bot::Claim(GameDriver&) {}
void Bot::Buffs(GameDriver&) {}
void Bot::Dungeon(GameDriver&) {}

}  // namespace bombard::simulate
