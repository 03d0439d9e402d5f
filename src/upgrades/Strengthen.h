#pragma once
// The upgrade screen: sells seven stat upgrades for gold (bomb damage, critical damage, critical
// chance, fever, drone attack, drone critical damage, drone critical chance), shows each line's level,
// price and value now -> next, hides the capped controls, and lights its badge while gold covers one.
#include <cstdint>
#include <string>
#include <vector>

#include "combat/Screens.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace bombard {

class Strengthen : public BadgeScreen {
 public:
  BOMBARD_BEHAVIOUR(Strengthen)

  // The line texts: level, price, and value now -> next, for each of the seven lines.
  platform::GameObject* DamageLevel = nullptr;
  platform::GameObject* DamagePrice = nullptr;
  platform::GameObject* Damage = nullptr;
  platform::GameObject* CriticalLevel = nullptr;
  platform::GameObject* CriticalPrice = nullptr;
  platform::GameObject* Critical = nullptr;
  platform::GameObject* CriticalperLevel = nullptr;
  platform::GameObject* CriticalperPrice = nullptr;
  platform::GameObject* Criticalper = nullptr;
  platform::GameObject* FeverLevel = nullptr;
  platform::GameObject* FeverPrice = nullptr;
  platform::GameObject* Fever = nullptr;
  platform::GameObject* DroneLevel = nullptr;
  platform::GameObject* DronePrice = nullptr;
  platform::GameObject* Drone = nullptr;
  platform::GameObject* DroneCriticalLevel = nullptr;
  platform::GameObject* DroneCriticalPrice = nullptr;
  platform::GameObject* DroneCritical = nullptr;
  platform::GameObject* DroneCriticalperLevel = nullptr;
  platform::GameObject* DroneCriticalperPrice = nullptr;
  platform::GameObject* DroneCriticalper = nullptr;
  // Controls of the capped lines; hidden once the cap is reached and never shown again.
  platform::GameObject* CriticalperButton = nullptr;
  platform::GameObject* Drone_CriticalperButton = nullptr;
  platform::GameObject* FeverButton = nullptr;
  std::vector<platform::GameObject*> Drone_Lock;  // covers over the drone lines until a drone is owned
  platform::GameObject* Mark = nullptr;           // badge on this screen's main-menu entry
  std::vector<std::string> arrDecimal;            // amount units, filled when created

  // The critical-chance lines stop at 100 percent, the fever line at this level.
  static constexpr float kChanceCap = 100.0f;
  static constexpr float kFeverCap = 950.0f;

  bool WantsFrame() const override { return false; }
  // Fills the unit table and draws every text from the store.
  void Created() override;
  // Hides capped controls, and the drone covers once a drone is owned (texts are not redrawn).
  void Shown() override;

  // One upgrade attempt on a line: click sound, pay the price if gold covers it, then Refresh.
  // Called by the line's control on a tap and by the press-and-hold repeaters; any time.
  void DamageUp();
  void CriticalUp();
  void CriticalperUp();
  void FeverUp();
  void DroneUp();
  void Drone_CriticalUp();
  void Drone_CriticalperUp();

  // Several upgrades of line `line` (0 damage .. 6 drone critical chance, the order of the ops above)
  // for one press: one click, then the line's upgrade step up to `times` times (0: while gold lasts)
  // while gold covers the price and the line's control stands; the shortage message only when not
  // even the first could be paid. Each step reads and writes exactly as the line's operation does.
  // Returns the upgrades bought.
  int32_t UpgradeTimes(int32_t line, int32_t times);
  static constexpr int32_t kMostTimes = 10000;

  // Sets a line's growth factor from the price just paid (called by that line's upgrade).
  void D_BLS();
  void C_BLS();
  void CP_BLS();
  void F_BLS();
  void Dr_BLS();
  void DC_BLS();
  void DCP_BLS();

  // Redraws all 21 texts from the store and hides capped critical-chance controls.
  void Refresh();
  // Badge: lit exactly while gold covers one of the four bomb-side prices. Every frame via the hub.
  void Marks() override;
  // An amount in the game's Korean units (same as the shared formatter).
  std::string FormatGold(float gold) const;

  // The growth factor a price band gives: column 0 (A), 1 (B) or 2 (C); `current` when no band
  // covers the price. Pure.
  static float BandFactor(float price, int column, float current);

 private:
  struct Line;
  enum : int { kDamageLine, kCriticalLine, kCriticalperLine, kFeverLine, kDroneLine, kDroneCriticalLine,
               kDroneCriticalperLine, kLineCount };
  static const Line kLines[kLineCount];
  // Takes `price` from the gold when it covers it; otherwise tells the player and takes nothing.
  bool Pay(float price);
  // One upgrade attempt on `line`, and the growth factor of its price band.
  void Upgrade(const Line& line);
  // The attempt without its click and redraw: pays and raises the line, or says gold is short.
  bool Step(const Line& line);
  // The feedback of a press that bought at least one step of `line`, where the finger pressed.
  void Bought(const Line& line);
  void Grow(const Line& line);
};

}  // namespace bombard
