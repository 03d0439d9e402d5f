#pragma once
// The equipment screen: lists the 15 bombs and 10 airplanes, equips one of each, merges copies
// into the next kind, and switches the flying airplane for the launcher (also the fever airplane).
// The third page is the drone's: bought once with rusty coins, its level raised by chance (DronePage.cpp).
#include <cstdint>
#include <string>
#include <vector>

#include "combat/Screens.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"

namespace bombard {

class BombSpawn;
class Drone;

class Airplane : public EquipmentScreen {
 public:
  BOMBARD_BEHAVIOUR(Airplane)

  std::vector<platform::GameObject*> Bomb_Name, Bomb_effect1, Bomb_effect2, Bomb_Count;
  std::vector<std::string> Bomb_Name_Index, Bomb_effect1_Index, Bomb_effect2_Index;
  std::vector<platform::GameObject*> Icon;
  std::vector<float> Bomb_Damage;
  std::vector<platform::GameObject*> Airplane_Name, Airplane_effect1, Airplane_effect2, Airplane_Count;
  std::vector<std::string> Airplane_Name_Index, Airplane_effect1_Index, Airplane_effect2_Index;
  std::vector<platform::GameObject*> Airplane_Icon;
  std::vector<platform::GameObject*> Airplane_;  // the 11 airplanes on the field, 10 = fever airplane
  std::vector<float> gold;
  std::vector<platform::GameObject*> Page_Image, Page_Button;
  BombSpawn* bombSpawn = nullptr;
  std::vector<float> speed;  // base attack interval per airplane, 0..10
  std::vector<platform::GameObject*> wear_Bomb, wear_Airplane;

  // Drone page.
  platform::GameObject* Drone_Name = nullptr;
  platform::GameObject* Drone_effect1 = nullptr;
  platform::GameObject* Drone_effect2 = nullptr;
  platform::GameObject* Drone_Level = nullptr;
  std::vector<std::string> Drone_Name_Index, Drone_effect1_Index, Drone_effect2_Index;
  platform::GameObject* DroneBuy = nullptr;
  platform::GameObject* DroneUpgrade = nullptr;
  platform::GameObject* DroneP_Upgrade = nullptr;
  platform::GameObject* DronIcon = nullptr;
  Drone* drone = nullptr;  // the drone on the field, once placed
  uint64_t drone_object_ = 0;  // its object, to tell it from a later behaviour at the same address
  platform::GameObject* Drone_Defence = nullptr;
  platform::GameObject* Notification = nullptr;  // the screen's help text, set by next
  platform::GameObject* Drone_property = nullptr;
  std::vector<std::string> Drone_property_index;
  std::vector<platform::GameObject*> Drone_property_text;
  platform::GameObject* Drone_property_Image = nullptr;
  // The drone is placed from this template under Drone_Spawn when it is bought, and at start-up when
  // it is owned; an unowned drone has no object and never fires.
  platform::Template* DroneTemplate = nullptr;
  platform::GameObject* Drone_Spawn = nullptr;

  static constexpr float kDronePrice = 100;   // rusty coins
  static constexpr float kAttemptPrice = 25;  // crystals
  static constexpr int32_t kTopDroneLevel = 9;

  bool WantsFrame() const override { return false; }
  // Draws the bomb tab as open and mirrors the stored equipment.
  void Created() override;
  // Redraws the lists, the equip labels and the drone page from the store each time the screen opens.
  void Shown() override;

  // Adds 0.1 to the count of bomb `what`; nothing is redrawn.
  void Small_Strenghen(int32_t what);
  // Redraws both lists and shows the flying airplane.
  void Refresh() override;
  // Equips bomb `what` if owned, else tells the player; redraws the bomb equip labels.
  void Select_bomb(int32_t what);
  // Merges 6 (bombs 0-8) or 3 (bombs 9-14) copies of bomb `what` into one of the next bomb.
  void synthesis_bomb(int32_t what);
  // Makes airplane `what` fly without an ownership check (fever airplane, or restoring the player's).
  void SelectFeverAirplane(int32_t what) override;
  // Equips airplane `what` if owned, else tells the player; redraws the airplane equip labels.
  void Select_Airplane(int32_t what);
  // Merges 6 copies of airplane `what` into one of the next airplane.
  void synthesis_Airplaneint(int32_t what);
  // Opens page `what` (0 bombs, 1 airplanes, 2 drone) and sets its help text.
  void next(int32_t what);
  // Closes the three pages and draws every tab white.
  void Page_down();
  // Redraws the bomb equip labels.
  void Select_result();
  // Redraws the airplane equip labels (none is worn while the fever airplane flies).
  void Select_result2();

  // Buys the drone for 100 rusty coins, places it and redraws the page.
  void Buy_Drone();
  // A level attempt for 25 crystals: one level up on success, one down on failure.
  void Strenge_Drone();
  // A level attempt for 1 protection ticket: one level up on success, none lost on failure.
  void Protect_Drone();
  // Redraws the drone page and, for an owned drone, applies its level (attack, interval, pictures).
  void Drone_Refresh();
  // Timed, 1 s after an attempt: hides the result banners.
  void D_PropertyDie();

  // Whether an attempt at level `level` (0..8) fails with `roll` (0..999).
  static bool AttemptFails(int32_t level, int32_t roll);
  // The text of `list` for drone level `what` (truncated), or empty when there is none.
  static std::string DroneText(const std::vector<std::string>& list, float what);
  // Reads a decimal text ("1.5") as a number; false when it is not one.
  static bool DecimalText(const std::string& text, float* out);
  bool DroneInterval(float what, float* seconds) const override;

 private:
  void HideAirplanes();
  void Merge(int32_t what, bool bombs);
  void PlaceDrone();
  void Attempt(bool protectedAttempt);
};

}  // namespace bombard
