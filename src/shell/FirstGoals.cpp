#include "shell/FirstGoals.h"

#include <cmath>

#include "combat/ControlSwitch.h"
#include "platform/engine/Scene.h"
#include "state/DataController.h"
#include "state/GeneralText.h"
#include "state/Signals.h"

namespace bombard {

void FirstGoals::Describe(platform::Describer<FirstGoals>& d) {
  d.field("Text", &FirstGoals::Text).required().field("goals", &FirstGoals::goals);
}

bool FirstGoals::Done(int32_t step) {
  auto& dc = DataController::Instance();
  switch (step) {
    case 0: return dc.Hunt() >= 1;          // a bomb dropped and a monster taken
    case 1: return dc.DamageLevel() >= 2;   // 공격력 bought once
    case 2: return dc.boss_Clear() >= 1;    // the first boss beaten
    case 3: return dc.Monster_Num() >= 1 || dc.boss_Clear() >= 2;  // on to the next map
    default: return true;
  }
}

void FirstGoals::Frame() {
  platform::SettingsStore& store = scene().store();
  const float stored = store.GetFloat(kStepKey, 0);
  // A stored step that is no whole number of goals starts from the first not done.
  int32_t step = stored >= 0 && stored <= float(kGoals) && stored == std::floor(stored) ? int32_t(stored) : 0;
  const int32_t was = step;
  while (step < kGoals && Done(step)) ++step;
  if (step != was || !store.Has(kStepKey)) store.SetFloat(kStepKey, float(step));
  auto& dc = DataController::Instance();
  const bool show = step < kGoals && size_t(step) < goals.size() && dc.boss_Check() == BossCheck::kOrdinary;
  if (Text->active_self() != show) SetShown(Text, show);
  if (!show || !Text->label) return;
  std::string text = goals[size_t(step)];
  if (const size_t at = text.find("{count}"); at != std::string::npos)
    text.replace(at, 7, GeneralText(std::min(dc.Monster_Count(), 20.0f)));
  if (Text->label->text != text) Text->label->text = text;
}

}  // namespace bombard
