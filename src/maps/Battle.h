#pragma once
// The map screen: 40 maps in four pages of ten, open up to the bosses beaten for the first time;
// choosing an open map clears the field and spawns that map's monster. Also the badge for a newer
// open map, and two sub-menu panels.
#include <cstdint>
#include <string>
#include <vector>

#include "combat/Screens.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace bombard {

class MonsterSpawn;
class UIManager;

class Battle : public BadgeScreen {
 public:
  BOMBARD_BEHAVIOUR(Battle)

  static constexpr int32_t kPages = 4;

  MonsterSpawn* monsterSpawn = nullptr;  // spawns the chosen map's monster and sets its backdrop
  std::vector<platform::GameObject*> Icon;     // map pictures; the length is the number of entries
  std::vector<platform::GameObject*> Title;    // map name per entry
  std::vector<platform::GameObject*> effect1;  // hunting reward line per entry
  std::vector<platform::GameObject*> effect2;  // rusty-coin chance line per entry
  std::vector<platform::GameObject*> button;   // choose control per entry, shown for open maps
  std::vector<std::string> Title_Index;        // map names
  std::vector<std::string> effect1_Index;      // hunting reward as shown
  std::vector<std::string> Page_Name;          // page titles
  platform::GameObject* Page_Text = nullptr;   // current page title
  int32_t page = 0;                            // current page, 0..3; not stored
  bool AtkSpeed = false;                       // true while a map may be chosen (reopened every 0.1 s)
  std::vector<platform::GameObject*> Page_Image;
  platform::GameObject* Mark = nullptr;        // badge: a newer map than the current one is open
  std::vector<float> Coin_Index;               // rusty-coin drop threshold per map (lower: more coins)
  std::vector<platform::GameObject*> fight;    // battle label per entry
  std::vector<platform::GameObject*> Battle_SubMenu;
  platform::GameObject* Battle_Choice = nullptr;
  UIManager* uIManager = nullptr;              // its count1 (a main-menu panel is open) is cleared here

  bool WantsFrame() const override { return false; }
  // Draws every map entry.
  void Created() override;
  // Redraws the entries and battle labels and starts the 0.1 s choose-rate rhythm.
  void Shown() override;

  // Redraws all map entries from boss_Clear. Any time.
  void Refresh();
  // Battle labels: "전투중" in red on the current map, "전투 시작" in white elsewhere. Any time.
  void Select_result();
  // Timed call every 0.1 s: opens the choose-rate gate.
  void Speed();
  // Choose control of map `what`: clears the field and switches to that map (once per gate opening).
  void Select_Monster(int32_t what);
  // Timed call 0.3 s after a switch: bombs fall normally again.
  void Delay();
  // Page arrows: 0 back, any other value forward; stops at the first and last page.
  void next(int32_t what);
  // Hides all four pages.
  void Page_down();
  // Badge: shown exactly while boss_Clear exceeds Monster_Num. Every frame via the hub.
  void Marks() override;
  // Opens sub-menu panel `what` (what != 0 also tells the player the host is near).
  void SubMenu(int32_t what);
  // Closes sub-menu panel `what`.
  void SubMenuClose(int32_t what);

  // The last open map for a stored boss_Clear among `entries` maps: truncated toward zero and held
  // to -1 (none open) .. entries - 1; a value that is not a number opens none. Pure.
  static int32_t LastOpen(float boss_clear, int32_t entries);
};

}  // namespace bombard
