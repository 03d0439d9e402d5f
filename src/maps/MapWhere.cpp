/*
 * Builds the location label and picks the map list's page from the stored map number and fight
 * state. Frame polls Where and updates the label, while Shown turns the list by driving Battle's
 * page state directly. Battle's titles and icons are indexed by map number, so both must stay in
 * map order.
 */
#include "maps/MapWhere.h"

#include <cmath>

#include "combat/ControlSwitch.h"
#include "maps/Battle.h"
#include "state/DataController.h"
#include "state/GeneralText.h"
#include "state/Signals.h"

namespace bombard {

void MapWhere::Describe(platform::Describer<MapWhere>& d) {
  d.field("battle", &MapWhere::battle).required()
      .field("Text", &MapWhere::Text)
      .field("OpenAtCurrent", &MapWhere::OpenAtCurrent);
}

std::string MapWhere::Where() const {
  auto& dc = DataController::Instance();
  if (dc.boss_Check() == BossCheck::kDungeon) return "던전";
  const float n = dc.Monster_Num();
  const size_t maps = battle->Title_Index.size();
  // The map number is a float, so it must be whole and in range before it serves as an index; 2.5,
  // -1 or NaN gives "스테이지 ?".
  const bool known = n >= 0 && n < float(maps) && n == std::floor(n);
  std::string text = known ? "스테이지 " + GeneralText(n + 1) + " · " + battle->Title_Index[size_t(n)] : "스테이지 ?";
  if (dc.boss_Check() == BossCheck::kBossFight) text += " · 보스전";
  return text;
}

int32_t MapWhere::CurrentPage() const {
  const size_t pages = battle->Page_Image.size();
  if (pages == 0) return 0;
  // Rounded up so that the pages hold all icons: 10 icons on 4 pages give 3 per page, and map 7
  // lands on page 2, counted from 0.
  const size_t per_page = (battle->Icon.size() + pages - 1) / pages;
  const float n = DataController::Instance().Monster_Num();
  if (!(n >= 0) || per_page == 0) return 0;
  return int32_t(std::min(pages - 1, size_t(n) / per_page));
}

void MapWhere::Frame() {
  if (!Text || !Text->label) return;
  const std::string text = Where();
  if (Text->label->text != text) Text->label->text = text;
}

void MapWhere::Shown() {
  if (!OpenAtCurrent) return;
  const int32_t p = CurrentPage();
  if (p == battle->page) return;
  // As the page arrows turn it, without their click.
  battle->page = p;
  battle->Page_down();
  SetShown(ControlAt(battle->Page_Image, p), true);
  if (size_t(p) < battle->Page_Name.size()) SetLabelText(battle->Page_Text, battle->Page_Name[size_t(p)]);
}

}  // namespace bombard
