/*
 * Keeps the map entries in step with the progress held in DataController and carries out a change
 * of map. Refresh reads boss_Clear to split the entries into open and locked, and Select_result
 * reads Monster_Num to mark the current one, so each must run again after its value changes.
 * Select_Monster is held back by a gate, AtkSpeed, which it closes and the repeating Speed call
 * opens. The timed calls name Speed and Delay by string, matching the operations listed in
 * Describe, so a rename has to touch both places.
 */
#include "maps/Battle.h"

#include <cmath>

#include "combat/CombatTextManage.h"
#include "combat/ControlSwitch.h"
#include "combat/MonsterSpawn.h"
#include "platform/services/AppServices.h"
#include "platform/engine/Scene.h"
#include "shell/UIManager.h"
#include "state/DataController.h"
#include "state/GeneralText.h"
#include "state/Signals.h"

namespace bombard {

namespace {

constexpr double kGatePeriod = 0.1;
constexpr double kBombPause = 0.3;
constexpr const char* kHostNear = "곧 숙주가 서식하는 곳에 도착할 것 같다.";


}  // namespace

// Lists that are read with the same map index are tied to Icon's length; Page_Name and Page_Image
// go by page and are not.
void Battle::Describe(platform::Describer<Battle>& d) {
  d.field("monsterSpawn", &Battle::monsterSpawn).required()
      .field("Icon", &Battle::Icon)
      .field("Title", &Battle::Title).same_length_as("Icon")
      .field("effect1", &Battle::effect1).same_length_as("Icon")
      .field("effect2", &Battle::effect2).same_length_as("Icon")
      .field("button", &Battle::button).same_length_as("Icon")
      .field("Title_Index", &Battle::Title_Index).same_length_as("Icon")
      .field("effect1_Index", &Battle::effect1_Index).same_length_as("Icon")
      .field("Page_Name", &Battle::Page_Name)
      .field("Page_Text", &Battle::Page_Text)
      .field("page", &Battle::page)
      .field("AtkSpeed", &Battle::AtkSpeed)
      .field("Page_Image", &Battle::Page_Image)
      .field("Mark", &Battle::Mark)
      .field("Coin_Index", &Battle::Coin_Index).same_length_as("Icon")
      .field("fight", &Battle::fight).same_length_as("Icon")
      .field("Battle_SubMenu", &Battle::Battle_SubMenu)
      .field("Battle_Choice", &Battle::Battle_Choice)
      .field("uIManager", &Battle::uIManager)
      .op("Refresh", &Battle::Refresh)
      .op("Select_result", &Battle::Select_result)
      .op("Speed", &Battle::Speed)
      .op("Select_Monster", &Battle::Select_Monster)
      .op("Delay", &Battle::Delay)
      .op("next", &Battle::next)
      .op("Page_down", &Battle::Page_down)
      .op("Marks", &Battle::Marks)
      .op("SubMenu", &Battle::SubMenu)
      .op("SubMenuClose", &Battle::SubMenuClose);
}

int32_t Battle::LastOpen(float boss_clear, int32_t entries) {
  // Rather than guess at a stored value that is not a number, show every map locked.
  if (std::isnan(boss_clear) || boss_clear <= -1.0f) return -1;
  // Testing the bounds before the cast keeps a huge value from overflowing int32_t. With 40
  // entries, 40 or more gives 39, 3.7 gives 3 (maps 0 to 3 open), and -0.5 gives 0, so the first
  // map is open.
  if (boss_clear >= float(entries)) return entries - 1;
  return int32_t(boss_clear);
}

void Battle::Created() { Refresh(); }

void Battle::Shown() {
  Refresh();
  Select_result();
  // The gate opens at once, then every 0.1 s. Every showing starts another rhythm; nothing stops
  // them, they only open the gate more often.
  Speed();
  scene().calls().Repeat(this, "Speed", kGatePeriod, kGatePeriod);
}

void Battle::Refresh() {
  if (page >= 0 && size_t(page) < Page_Name.size()) SetLabelText(Page_Text, Page_Name[size_t(page)]);
  const int entries = int(Icon.size());
  const int open = LastOpen(DataController::Instance().boss_Clear(), entries);
  // Locked entries are blanked and open ones redrawn, because an entry may have been drawn the
  // other way before. With open at -1 this loop covers the whole table and the next one does
  // nothing.
  for (int i = open + 1; i < entries; ++i) {
    SetTint(ControlAt(Icon, i), platform::Color::Black());
    SetLabelText(ControlAt(Title, i), "????");
    SetLabelText(ControlAt(effect1, i), "???????");
    SetLabelText(ControlAt(effect2, i), "?????????");
    SetShown(ControlAt(button, i), false);
  }
  for (int i = 0; i <= open; ++i) {
    const size_t u = size_t(i);
    SetTint(ControlAt(Icon, i), platform::Color::White());
    if (u < Title_Index.size()) SetLabelText(ControlAt(Title, i), Title_Index[u]);
    if (u < effect1_Index.size()) SetLabelText(ControlAt(effect1, i), "사냥 보수 : " + effect1_Index[u] + "골드");
    if (u < Coin_Index.size()) {
      // The chance in per cent: the difference in single precision, the product in double.
      const double chance = double(1000.0f - Coin_Index[u]) * 0.1;
      // A threshold of 950 gives 50 * 0.1, a chance of 5 per cent.
      SetLabelText(ControlAt(effect2, i), "녹슨코인 획득확률 : " + GeneralText(chance) + "%");
    }
    SetShown(ControlAt(button, i), true);
  }
}

void Battle::Select_result() {
  const float current = DataController::Instance().Monster_Num();
  for (size_t i = 0; i < fight.size(); ++i) {
    platform::GameObject* label = fight[i];
    if (!label || !label->label) continue;
    // A fractional or out-of-range Monster_Num equals no entry, so every label reads "전투 시작".
    const bool here = current == float(i);
    label->label->text = here ? "전투중" : "전투 시작";
    label->label->color = here ? platform::Color::Red() : platform::Color::White();
  }
}

void Battle::Speed() { AtkSpeed = true; }

void Battle::Select_Monster(int32_t what) {
  if (!AtkSpeed) return;
  if (what < 0 || size_t(what) >= Coin_Index.size()) {
    // A control bound to a map the table does not have: switching would store a stage no table has.
    // Nothing is said (the platform log carries the advertising events only).
    return;
  }
  HubClick();
  auto& dc = DataController::Instance();
  // The leave signal is given only with a monster on the field; otherwise it could wait and send
  // away the one spawned below. BombDie stays at 1 until Delay clears it 0.3 s later.
  if (scene().HasTag("monster")) {
    dc.BombDie(1);
    scene().calls().Once(this, "Delay", kBombPause);
    dc.Monster_die(MonsterDie::kLeave);
  }
  // The new map's values are stored before the spawner runs and before Select_result, which reads
  // Monster_Num back.
  dc.Coin_Random(Coin_Index[size_t(what)]);
  dc.Monster_Num(float(what));
  dc.Monster_Count(0);
  if (monsterSpawn) {
    monsterSpawn->ReSpawn_monster();
    monsterSpawn->BackGround();
  }
  Select_result();
  AtkSpeed = false;
}

void Battle::Delay() { DataController::Instance().BombDie(0); }

void Battle::next(int32_t what) {
  HubClick();
  if (what != 0) {
    if (page >= kPages - 1) return;
    ++page;
  } else {
    if (page <= 0) return;
    --page;
  }
  // Hiding comes first, since Page_down would also hide the page about to be shown.
  Page_down();
  SetShown(ControlAt(Page_Image, page), true);
  if (page >= 0 && size_t(page) < Page_Name.size()) SetLabelText(Page_Text, Page_Name[size_t(page)]);
}

void Battle::Page_down() {
  for (auto* p : Page_Image) SetShown(p, false);
}

void Battle::Marks() {
  if (!Mark) return;  // a layout without the badge
  auto& dc = DataController::Instance();
  // With boss_Clear at 5, the badge shows on map 4 and hides on map 5.
  Mark->SetActive(dc.boss_Clear() > dc.Monster_Num());
}

void Battle::SubMenu(int32_t what) {
  SetShown(ControlAt(Battle_SubMenu, what), true);
  SetShown(Battle_Choice, false);
  if (what != 0) HubNotify(kHostNear);
  // The panel is already switched by now, so a missing uIManager costs only the reset of count1
  // and is reported.
  if (uIManager) uIManager->count1 = 0;
  else Missing("uIManager", "SubMenu");
}

// Battle_Choice is hidden here as well, so closing a panel does not bring the choice back.
void Battle::SubMenuClose(int32_t what) {
  SetShown(ControlAt(Battle_SubMenu, what), false);
  SetShown(Battle_Choice, false);
  if (uIManager) uIManager->count1 = 0;
  else Missing("uIManager", "SubMenuClose");
}

}  // namespace bombard
