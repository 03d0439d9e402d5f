/*
 * Builds the panel's texts from DataController. Shown fills them at once and Frame repeats that
 * about once a second, while Open and Close only click and switch this object's own visibility.
 */
#include "shell/Statistics.h"

#include <cmath>

#include "combat/CombatTextManage.h"
#include "combat/ControlSwitch.h"
#include "platform/engine/Scene.h"
#include "state/DataController.h"
#include "state/FormatGold.h"
#include "state/GeneralText.h"

namespace bombard {

void Statistics::Describe(platform::Describer<Statistics>& d) {
  d.field("Lines", &Statistics::Lines).op("OpenPanel", &Statistics::Open).op("ClosePanel", &Statistics::Close);
}

std::string Statistics::PlayTimeText(float seconds) {
  // The negated test sends NaN here too, along with zero and negative times.
  if (!(seconds > 0)) return "0초";
  const double s = std::floor(double(seconds));
  // For 12300 s, hours are 3 and the remaining 1500 s make 25 minutes; leftover seconds are
  // dropped.
  const double hours = std::floor(s / 3600), minutes = std::floor((s - hours * 3600) / 60);
  if (hours > 0) return FormatGold(float(hours)) + "시간 " + GeneralText(minutes) + "분";
  if (minutes > 0) return GeneralText(minutes) + "분";
  return GeneralText(s) + "초";
}

void Statistics::Open() {
  HubClick();
  SetShown(&object(), true);
}

void Statistics::Close() {
  HubClick();
  SetShown(&object(), false);
}

void Statistics::Frame() {
  since_ += scene().DeltaTime();
  if (since_ < 1) return;
  // Starting again from zero discards any overshoot, so one long frame causes a single refresh.
  since_ = 0;
  Refresh();
}

void Statistics::Refresh() {
  auto& dc = DataController::Instance();
  const std::string texts[] = {
      "처치한 몬스터  " + FormatGold(dc.Hunt()) + "마리",
      "뽑기  " + FormatGold(dc.Gotch()) + "회",
      "플레이 시간  " + PlayTimeText(dc.PlayTime()),
      "처치한 보스  " + GeneralText(std::min(dc.boss_Clear(), 40.0f)) + " / 40",
  };
  // Texts pair with Lines by position; surplus entries on either side are ignored.
  for (size_t i = 0; i < Lines.size() && i < std::size(texts); ++i) SetLabelText(Lines[i], texts[i]);
}

}  // namespace bombard
