#pragma once
// The balance simulator's players. A bot acts only through the operations that the game's controls
// are bound to (never by writing the store) and reads what a player can read on screen: the stored
// values the screens show. It never buys what a phone would sell for real money.
#include <memory>
#include <string>
#include <vector>

#include "simulate/GameDriver.h"

namespace bombard::simulate {

// How the finger attacks: holding the attack control at hand (hold to fire: a bomb whenever the
// launcher is armed), tapping it at a fixed rate, or not at all.
enum class Attack : uint8_t { Hold, Tap, None };

// How a profile plays: which habits it has, and when the game is open.
struct BotProfile {
  std::string name;
  std::string about;           // one line for the help text
  Attack attack = Attack::Hold;
  double taps_per_second = 0;  // Attack::Tap
  // The share of play time spent in the menu panels, a visit of kMenuVisitSeconds at a time; there
  // the finger attacks only through a panel's own attack control, where the panel leaves one at hand.
  double menu_share = 0.2;
  bool calls_boss = true;      // calls the boss once 20 kills are in
  bool advances_maps = true;   // moves on to the next map after a first clear
  bool upgrades = true;        // buys the best-value stat upgrade it can afford
  bool equips = true;          // merges copies and equips the best bomb and airplane
  bool draws = true;           // spends crystals and rusty coins on draws
  bool drone = true;           // buys the drone and tries its level attempts
  bool claims = true;          // claims missions and free crystals
  bool buffs = true;           // starts the ad buffs whenever it can
  bool dungeon = true;         // runs the dungeon
  bool fever = true;           // starts the fever when the gauge is full
  bool auto_attack_only = false;  // attacks only through the auto-attack buff
  // The game is open for `session_minutes` at the start of every hour; 60 means always.
  double session_minutes = 60;

  static constexpr double kMenuVisitSeconds = 10;

  // The one list of profiles: "active", "tapper", "casual", "idle"; null for any other name.
  static const BotProfile* Find(const std::string& name);
  static std::vector<std::string> Names();
  // "active, tapper, casual or idle", for help texts and errors.
  static std::string NameList();
};

// The price of the cheapest stat upgrade gold can buy now (0 when every line is at its cap).
double CheapestUpgradePrice(GameDriver& g);

class Bot {
 public:
  explicit Bot(const BotProfile& profile) : profile_(profile) {}

  // Before each frame: the taps a tapping finger makes.
  void BeforeFrame(GameDriver& g, double play_seconds);
  // About ten times a second of game time: everything else a player decides.
  void Think(GameDriver& g, double play_seconds);
  // The game was opened again (a new session): nothing is held and no panel is open.
  void Opened();

  const BotProfile& profile() const { return profile_; }
  // How often the bot found the field empty for five seconds and chose the map again.
  int field_emptied() const { return field_emptied_; }

 private:
  void Upgrade(GameDriver& g);
  void Boss(GameDriver& g);
  void AdvanceMap(GameDriver& g);
  void ChooseMap(GameDriver& g, int map);
  void Equip(GameDriver& g);
  void Draw(GameDriver& g);
  void DroneCare(GameDriver& g);
  void Claim(GameDriver& g);
  void Buffs(GameDriver& g);
  void Dungeon(GameDriver& g);

  bool BuffRunning(GameDriver& g, int slot) const;
  // A running auto-attack covers the boss and map controls. False while the player waits for its
  // end (one who lets it fight, before a boss); otherwise ends it through its control, true.
  bool UncoverBattleControls(GameDriver& g, bool for_boss);
  // Closes what a player closes as soon as it shows: the first start's help, a run's result.
  void Dismiss(GameDriver& g);
  // Holds the attack control at hand, moving the finger when another one is at hand.
  void Hold(GameDriver& g);
  // Opens a menu panel for a visit and closes it again, on the profile's share of time.
  void Menus(GameDriver& g);
  void LeaveMenu(GameDriver& g);
  // Play seconds on the field between two menu visits.
  double FieldStretch() const;

  BotProfile profile_;
  int64_t elevens_ = 0;  // eleven-draws made with crystals
  double last_dungeon_ = -1e9;
  double empty_since_ = 0;
  int field_emptied_ = 0;
  double last_slow_ = -1e9;
  double now_ = 0;
  uint64_t held_ = 0;          // the attack control the finger holds; 0: none
  double next_reach_ = 0;      // when to look again for the attack control at hand
  uint64_t tap_control_ = 0;   // the control a tapping finger taps
  double next_tap_ = 0;
  bool in_menu_ = false;
  double menu_until_ = 0, next_menu_ = 0;
  int menu_visits_ = 0;
  double next_coins_ = 0;
};

}  // namespace bombard::simulate
