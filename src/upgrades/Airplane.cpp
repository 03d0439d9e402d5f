/*
 * Drives the screen where the player equips and merges bombs and airplanes and turns its pages.
 * Counts and equipped kinds live in DataController; the labels are copies, so a change is written
 * to the store first and the rows are redrawn from it afterwards. A kind number is the index into
 * parallel lists of labels, texts and effect values, and also the index of the stored family key.
 * Equipping writes the kind together with its multiplier, and an airplane also sets the launcher's
 * rhythm through bombSpawn.
 */
#include "upgrades/Airplane.h"

#include "combat/BombSpawn.h"
#include "combat/CombatTextManage.h"
#include "combat/ControlSwitch.h"
#include "combat/Drone.h"
#include "combat/FeedbackCue.h"
#include "platform/engine/Scene.h"
#include "state/DataController.h"
#include "state/GeneralText.h"

namespace bombard {

namespace {

// These two texts answer both refusals: equipping a kind without a whole copy and merging with too
// few.
const char* const kNoBombs = "폭탄 갯수가 충분하지 않습니다.";
const char* const kNoAirplanes = "비행선의 갯수가 충분하지 않습니다.";

// An empty list rejects every index; with three entries only 0 to 2 pass. The sign is tested
// before the cast to an unsigned size.
template <class T>
bool Has(const std::vector<T>& list, int32_t i) {
  return i >= 0 && size_t(i) < list.size();
}


// A text list shorter than its label list gives an empty string, so such a row would read "공격력 x배"
// rather than index past the end.
std::string TextAt(const std::vector<std::string>& list, int32_t i) { return Has(list, i) ? list[i] : std::string(); }

// The row of the list that holds entry `i`'s icon: its equip and merge controls sit beside it.
platform::GameObject* EntryRow(const std::vector<platform::GameObject*>& icons, int32_t i) {
  // An entry without an icon yields null here instead of a call through a null pointer.
  platform::GameObject* icon = ControlAt(icons, i);
  return icon ? icon->parent() : nullptr;
}


}  // namespace

// Pairs each member with the name that bindings use. The string is separate from the C++
// identifier, so renaming one does not rename the other.
void Airplane::Describe(platform::Describer<Airplane>& d) {
  d.field("Bomb_Name", &Airplane::Bomb_Name)
      .field("Bomb_effect1", &Airplane::Bomb_effect1)
      .field("Bomb_effect2", &Airplane::Bomb_effect2)
      .field("Bomb_Count", &Airplane::Bomb_Count)
      .field("Bomb_Name_Index", &Airplane::Bomb_Name_Index)
      .field("Bomb_effect1_Index", &Airplane::Bomb_effect1_Index)
      .field("Bomb_effect2_Index", &Airplane::Bomb_effect2_Index)
      .field("Icon", &Airplane::Icon)
      .field("Bomb_Damage", &Airplane::Bomb_Damage)
      .field("Airplane_Name", &Airplane::Airplane_Name)
      .field("Airplane_effect1", &Airplane::Airplane_effect1)
      .field("Airplane_effect2", &Airplane::Airplane_effect2)
      .field("Airplane_Count", &Airplane::Airplane_Count)
      .field("Airplane_Name_Index", &Airplane::Airplane_Name_Index)
      .field("Airplane_effect1_Index", &Airplane::Airplane_effect1_Index)
      .field("Airplane_effect2_Index", &Airplane::Airplane_effect2_Index)
      .field("Airplane_Icon", &Airplane::Airplane_Icon)
      .field("Airplane_", &Airplane::Airplane_)
      .field("gold", &Airplane::gold)
      .field("Page_Image", &Airplane::Page_Image)
      .field("Page_Button", &Airplane::Page_Button)
      .field("bombSpawn", &Airplane::bombSpawn)
      .field("speed", &Airplane::speed)
      .field("wear_Bomb", &Airplane::wear_Bomb)
      .field("wear_Airplane", &Airplane::wear_Airplane)
      .field("Drone_Name", &Airplane::Drone_Name)
      .field("Drone_effect1", &Airplane::Drone_effect1)
      .field("Drone_effect2", &Airplane::Drone_effect2)
      .field("Drone_Level", &Airplane::Drone_Level)
      .field("Drone_Name_Index", &Airplane::Drone_Name_Index)
      .field("Drone_effect1_Index", &Airplane::Drone_effect1_Index)
      .field("Drone_effect2_Index", &Airplane::Drone_effect2_Index)
      .field("DroneBuy", &Airplane::DroneBuy)
      .field("DroneUpgrade", &Airplane::DroneUpgrade)
      .field("DroneP_Upgrade", &Airplane::DroneP_Upgrade)
      .field("DronIcon", &Airplane::DronIcon)
      .field("drone", &Airplane::drone)
      .field("Drone_Defence", &Airplane::Drone_Defence)
      .field("Notification", &Airplane::Notification)
      .field("Drone_property", &Airplane::Drone_property)
      .field("Drone_property_index", &Airplane::Drone_property_index)
      .field("Drone_property_text", &Airplane::Drone_property_text)
      .field("Drone_property_Image", &Airplane::Drone_property_Image)
      .field("DroneTemplate", &Airplane::DroneTemplate)
      .field("Drone_Spawn", &Airplane::Drone_Spawn)
      .op("Small_Strenghen", &Airplane::Small_Strenghen)
      .op("Refresh", &Airplane::Refresh)
      .op("Select_bomb", &Airplane::Select_bomb)
      .op("synthesis_bomb", &Airplane::synthesis_bomb)
      .op("SelectFeverAirplane", &Airplane::SelectFeverAirplane)
      .op("Select_Airplane", &Airplane::Select_Airplane)
      .op("synthesis_Airplaneint", &Airplane::synthesis_Airplaneint)
      .op("next", &Airplane::next)
      .op("Page_down", &Airplane::Page_down)
      .op("Select_result", &Airplane::Select_result)
      .op("Select_result2", &Airplane::Select_result2)
      .op("Buy_Drone", &Airplane::Buy_Drone)
      .op("Strenge_Drone", &Airplane::Strenge_Drone)
      .op("Protect_Drone", &Airplane::Protect_Drone)
      .op("Drone_Refresh", &Airplane::Drone_Refresh)
      .op("D_PropertyDie", &Airplane::D_PropertyDie);
}

// Greys button 0 to mark the first page as open, the same mark next() gives a chosen page.
void Airplane::Created() {
  SetTint(ControlAt(Page_Button, 0), platform::Color::Grey());
  Refresh();
  Select_result();
  Select_result2();
  // An owned drone flies from the start; its level is applied when the screen is first shown.
  if (DataController::Instance().Drone_Check() == 1) PlaceDrone();
}

// Rereads the store on each showing, since the labels do not follow writes made after the last
// redraw.
void Airplane::Shown() {
  Refresh();
  Select_result();
  Select_result2();
  Drone_Refresh();
}

// Adds a tenth of a copy: 2 becomes 2.1, shown as "x2.1" once Refresh runs, which this method
// leaves to others.
void Airplane::Small_Strenghen(int32_t what) {
  // Only the bombs the screen lists have a count to raise.
  if (!Has(Bomb_Count, what)) return;
  auto& dc = DataController::Instance();
  dc.Set(Family::Bomb, float(what), dc.Get(Family::Bomb, float(what)) + 0.1f);
}

// Shows the equipped airplane but hides no other one, so code that switches airplanes calls
// HideAirplanes first.
void Airplane::Refresh() {
  auto& dc = DataController::Instance();
  SetShown(ControlAt(Airplane_, dc.Airplane_Num()), true);

  // The count labels set the number of rows; the same index then picks the entry in each parallel
  // list.
  for (int32_t i = 0; size_t(i) < Bomb_Count.size(); ++i) {
    const float count = dc.Get(Family::Bomb, float(i));
    SetLabelText(Bomb_Count[i], "x" + GeneralText(count));
    if (count >= 1) {
      SetLabelText(ControlAt(Bomb_Name, i), TextAt(Bomb_Name_Index, i));
      SetLabelText(ControlAt(Bomb_effect1, i), "공격력 x" + TextAt(Bomb_effect1_Index, i) + "배");
      SetLabelText(ControlAt(Bomb_effect2, i), TextAt(Bomb_effect2_Index, i) + "를(을) 투하한다.");
      SetTint(ControlAt(Icon, i), platform::Color::White());
      SetRowAvailable(EntryRow(Icon, i), true);
    } else {
      SetLabelText(ControlAt(Bomb_Name, i), "???");
      SetLabelText(ControlAt(Bomb_effect1, i), "??????");
      SetLabelText(ControlAt(Bomb_effect2, i), "??????");
      SetTint(ControlAt(Icon, i), platform::Color::Black());
      SetRowAvailable(EntryRow(Icon, i), false);  // equip and merge refuse a kind not owned
    }
  }

  for (int32_t i = 0; size_t(i) < Airplane_Count.size(); ++i) {
    const float count = dc.Get(Family::Airplane, float(i));
    SetLabelText(Airplane_Count[i], "x" + GeneralText(count));
    if (count >= 1) {
      SetLabelText(ControlAt(Airplane_Name, i), TextAt(Airplane_Name_Index, i));
      // These figures come from the text lists, while equipping applies the values in speed and
      // gold; changing one does not change the other.
      SetLabelText(ControlAt(Airplane_effect1, i), "공격 속도 " + TextAt(Airplane_effect1_Index, i) + "%");
      SetLabelText(ControlAt(Airplane_effect2, i), "골드 획득량 x" + TextAt(Airplane_effect2_Index, i) + "배");
      SetTint(ControlAt(Airplane_Icon, i), platform::Color::White());
      SetRowAvailable(EntryRow(Airplane_Icon, i), true);
    } else {
      SetLabelText(ControlAt(Airplane_Name, i), "???");
      SetLabelText(ControlAt(Airplane_effect1, i), "??????");
      SetLabelText(ControlAt(Airplane_effect2, i), "??????");
      SetTint(ControlAt(Airplane_Icon, i), platform::Color::Black());
      SetRowAvailable(EntryRow(Airplane_Icon, i), false);  // equip and merge refuse a kind not owned
    }
  }
}

void Airplane::Select_bomb(int32_t what) {
  HubClick();
  auto& dc = DataController::Instance();
  // A bomb without a damage row cannot be worn (no launcher template either).
  if (Has(Bomb_Damage, what) && dc.Get(Family::Bomb, float(what)) >= 1) {
    // The kind and its damage multiplier are written as a pair so that they agree; the test above
    // has already bounded the index.
    dc.Bomb_Num(what);
    dc.BombDamage_x(Bomb_Damage[what]);
    CueAtFinger(scene(), platform::Feedback::Equip, &object());
  } else {
    HubNotify(kNoBombs);
  }
  // Runs after a refusal too, where it marks the same bomb again because Bomb_Num did not change.
  Select_result();
}

void Airplane::synthesis_bomb(int32_t what) {
  HubClick();
  Merge(what, true);
}

void Airplane::synthesis_Airplaneint(int32_t what) {
  HubClick();
  Merge(what, false);
}

// Trades copies of one kind for a single copy of the next. With 7 copies of bomb 4, 6 are spent, 1
// stays and bomb 5 gains 1.
void Airplane::Merge(int32_t what, bool bombs) {
  auto& dc = DataController::Instance();
  const Family family = bombs ? Family::Bomb : Family::Airplane;
  // Bombs 0 to 8 and all airplanes cost 6 copies, bombs from 9 up cost 3. The first two help texts
  // in next() state these amounts to the player and must change with them.
  const int32_t cost = (bombs && what >= 9) ? 3 : 6;
  // Only listed kinds merge; the last one merges into a kind no list shows.
  const bool listed = bombs ? Has(Bomb_Count, what) : Has(Airplane_Count, what);
  // An unlisted kind counts as 0, so no family key is read for it.
  const float count = listed ? dc.Get(family, float(what)) : 0;
  if (!listed || count < float(cost)) {
    HubNotify(bombs ? kNoBombs : kNoAirplanes);
    return;
  }
  // Only the cost is taken, so a fraction survives: 6.5 copies leave 0.5.
  dc.Set(family, float(what), count - float(cost));
  dc.Set(family, float(what + 1), dc.Get(family, float(what + 1)) + 1);
  Refresh();
}

// Needed before Refresh when the airplane changes, or the previous one would stay visible beside
// the new one.
void Airplane::HideAirplanes() {
  for (platform::GameObject* o : Airplane_) SetShown(o, false);
}

// Unlike Select_Airplane, this tests no ownership and leaves last_AirPlane alone, so the player's
// own choice is still known afterwards. With own airplane 2 and fever airplane 5, the launcher
// takes speed[5] and the gold multiplier is gold[2].
void Airplane::SelectFeverAirplane(int32_t what) {
  auto& dc = DataController::Instance();
  dc.Airplane_Num(what);
  HideAirplanes();
  // An airplane without an interval row leaves the launcher's rhythm as it is.
  if (bombSpawn && Has(speed, what)) bombSpawn->SpeedChange(speed[what]);
  // Gold always follows the player's own airplane, also while the fever airplane flies.
  const int32_t own = StoredIndex(dc.last_AirPlane());
  // The multiplier keeps its earlier value when the stored number has no row in the gold list.
  if (Has(gold, own)) dc.Gold_x(gold[own]);
  Refresh();
}

void Airplane::Select_Airplane(int32_t what) {
  HubClick();
  auto& dc = DataController::Instance();
  if (Has(Airplane_Count, what) && dc.Get(Family::Airplane, float(what)) >= 1) {
    // Both keys are written here: Airplane_Num is the one flying, last_AirPlane the player's own,
    // which SelectFeverAirplane reads for gold. They must be set before Refresh, which shows the
    // airplane that Airplane_Num names.
    dc.Airplane_Num(what);
    dc.last_AirPlane(float(what));
    HideAirplanes();
    if (bombSpawn && Has(speed, what)) bombSpawn->SpeedChange(speed[what]);
    if (Has(gold, what)) dc.Gold_x(gold[what]);
    CueAtFinger(scene(), platform::Feedback::Equip, &object());
    Refresh();
  } else {
    HubNotify(kNoAirplanes);
  }
  Select_result2();
}

// Closes every page before opening the chosen one; in the reverse order Page_down would hide the
// new page and clear its grey button.
void Airplane::next(int32_t what) {
  HubClick();
  Page_down();
  SetShown(ControlAt(Page_Image, what), true);
  SetTint(ControlAt(Page_Button, what), platform::Color::Grey());
  static const char* const kHelp[] = {
      "R등급미만 6개/R등급이상 3개 합성하면 다음 등급 1개가 나옵니다.",
      "같은등급 6개를 합성하면 다음 등급 1개가 나옵니다.",
      "강화를 성공하면 일정 확률로 레벨이 올라갑니다. 강화실패 시 레벨이 하락합니다.",
  };
  // The bound equals the number of help texts and must grow with them. Any other page number
  // leaves the previous text standing.
  if (what >= 0 && what < 3) SetLabelText(Notification, kHelp[what]);
}

// Leaves no page open and no button marked, so a caller has to show a page afterwards.
void Airplane::Page_down() {
  for (platform::GameObject* o : Page_Image) SetShown(o, false);
  for (platform::GameObject* o : Page_Button) SetTint(o, platform::Color::White());
}

// Resets every label before marking the worn bomb, since the earlier choice is not remembered
// here. With Bomb_Num 3, entry 3 alone reads "착용중".
void Airplane::Select_result() {
  for (platform::GameObject* o : wear_Bomb) SetLabelText(o, "착용");
  SetLabelText(ControlAt(wear_Bomb, DataController::Instance().Bomb_Num()), "착용중");
}

// Follows Airplane_Num rather than last_AirPlane, so a redraw while the fever airplane flies marks
// that one as worn.
void Airplane::Select_result2() {
  for (platform::GameObject* o : wear_Airplane) SetLabelText(o, "착용");
  SetLabelText(ControlAt(wear_Airplane, DataController::Instance().Airplane_Num()), "착용중");
}

}  // namespace bombard
