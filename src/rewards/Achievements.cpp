/*
 * Runs the missions from one table: each row says how to read a mission's progress and threshold,
 * how to raise the threshold, and what a claim pays. Refresh writes the labels and sliders from
 * it, Check tints the claim buttons, and Marks shows or hides the badge. bosang decides by the
 * tint on the button, so that tint carries state from Check to the click. Progress and thresholds
 * themselves live in DataController.
 */
#include "rewards/Achievements.h"

#include <cmath>
#include <string>

#include "combat/CombatTextManage.h"
#include "combat/ControlSwitch.h"
#include "combat/FeedbackCue.h"
#include "state/DataController.h"
#include "state/GeneralText.h"
#include "state/Rounding.h"

namespace bombard {

namespace {

enum class Form { Level, Count, Minutes };

// A claim adds reward to Cash and step to the threshold. PlayTime is kept in seconds, so its step
// of 3600 is one hour.
struct MissionRow {
  float (*progress)(const DataController&);
  float (*threshold)(const DataController&);
  void (*raise)(DataController&, float);
  float reward;
  float step;
  Form form;
  const char* first;   // count form: after the progress
  const char* second;  // count form: after the threshold
};

// Builds a row from two DataController keys. The lambdas capture nothing, so they convert to the
// plain function pointers the row holds; the threshold key serves as both getter and setter.
#define BOMBARD_MISSION(progress_key, threshold_key, reward, step, form, first, second)              \
  MissionRow {                                                                                       \
    [](const DataController& dc) { return dc.progress_key(); },                                      \
        [](const DataController& dc) { return dc.threshold_key(); },                                 \
        [](DataController& dc, float by) { dc.threshold_key(dc.threshold_key() + by); }, reward, step, \
        form, first, second                                                                          \
  }

// Row order matters: the index also picks the label, slider and button, is the number bosang
// receives, and puts the first kBadgeMissions rows under the badge.
const MissionRow kMissionTable[Achievements::kMissions] = {
    BOMBARD_MISSION(DamageLevel, Misson_DamageLV, 5, 10, Form::Level, "", ""),
    BOMBARD_MISSION(CriticalLevel, Misson_CriticalLV, 5, 10, Form::Level, "", ""),
    BOMBARD_MISSION(CriticalperLevel, Misson_CriticalPerLV, 5, 10, Form::Level, "", ""),
    BOMBARD_MISSION(FeverLevel, Misson_FeverLV, 5, 10, Form::Level, "", ""),
    BOMBARD_MISSION(Hunt, Misson_Hunt, 15, 100, Form::Count, "마리/", "마리"),
    BOMBARD_MISSION(Gotch, Misson_Gotch, 15, 100, Form::Count, "회/", "회"),
    BOMBARD_MISSION(PlayTime, Misson_PlayTime, 150, 3600, Form::Minutes, "분/", "분"),
    BOMBARD_MISSION(Drone_Level, Misson_DroneLV, 5, 10, Form::Level, "", ""),
    BOMBARD_MISSION(Drone_CriticalLevel, Misson_DroneCriticalLV, 5, 10, Form::Level, "", ""),
    BOMBARD_MISSION(Drone_CriticalperLevel, Misson_DroneCriticalPerLV, 5, 10, Form::Level, "", ""),
};
#undef BOMBARD_MISSION

// A whole number as the missions print it: no separators, no fraction (a stored fraction is cut).
std::string Whole(float v) { return WholeText(v); }

float Minutes(float seconds) { return RoundHalfEven(seconds / 60.0f); }

// Compares the stored values, seconds for PlayTime, so the rounding to minutes has no part in a
// claim.
bool Reached(const MissionRow& m, const DataController& dc) { return m.progress(dc) >= m.threshold(dc); }

}  // namespace

void Achievements::Describe(platform::Describer<Achievements>& d) {
  d.field("Mission", &Achievements::Mission)
      .field("slider", &Achievements::slider)
      .field("button", &Achievements::button)
      .field("Mark", &Achievements::Mark)
      .op("Refresh", &Achievements::Refresh)
      .op("Check", &Achievements::Check)
      .op("Marks", &Achievements::Marks)
      .op("bosang", &Achievements::bosang);
}

// For example, 40 of 100 in row 4 gives 40마리/100마리, and 1800 of 3600 seconds in row 6 gives
// 30분/60분. A mission outside the table gives empty text.
std::string Achievements::ProgressText(int mission, float progress, float threshold) {
  if (mission < 0 || mission >= kMissions) return "";
  const MissionRow& m = kMissionTable[mission];
  switch (m.form) {
    case Form::Level: return "Lv." + Whole(progress) + "/Lv." + Whole(threshold);
    case Form::Count: return Whole(progress) + m.first + Whole(threshold) + m.second;
    case Form::Minutes: return Whole(Minutes(progress)) + m.first + Whole(Minutes(threshold)) + m.second;
  }
  return "";
}

void Achievements::Created() { Refresh(); }

void Achievements::Shown() {
  Refresh();
  Check();
}

void Achievements::Refresh() {
  const DataController& dc = DataController::Instance();
  for (int i = 0; i < kMissions; ++i)
    SetLabelText(ControlAt(Mission, i), ProgressText(i, kMissionTable[i].progress(dc), kMissionTable[i].threshold(dc)));
  // Every maximum first, then every value, so that no value is held to an old maximum.
  for (int i = 0; i < kMissions; ++i) {
    platform::GameObject* bar = ControlAt(slider, i);
    if (!bar || !bar->slider) continue;
    const MissionRow& m = kMissionTable[i];
    // Maximum and value both go through Minutes for PlayTime, so the bar agrees with its label.
    bar->slider->SetMax(m.form == Form::Minutes ? Minutes(m.threshold(dc)) : m.threshold(dc));
  }
  for (int i = 0; i < kMissions; ++i) {
    platform::GameObject* bar = ControlAt(slider, i);
    if (!bar || !bar->slider) continue;
    const MissionRow& m = kMissionTable[i];
    bar->slider->SetValue(m.form == Form::Minutes ? Minutes(m.progress(dc)) : m.progress(dc));
  }
}

void Achievements::Check() {
  const DataController& dc = DataController::Instance();
  // White means claimable. bosang tests for exactly this white, so a different colour set here
  // alone would make it refuse claims.
  for (int i = 0; i < kMissions; ++i)
    SetTint(ControlAt(button, i), Reached(kMissionTable[i], dc) ? platform::Color::White() : platform::Color::Grey());
}

void Achievements::Marks() {
  if (!Mark) return;
  const DataController& dc = DataController::Instance();
  bool any = false;
  for (int i = 0; i < kBadgeMissions; ++i) any = any || Reached(kMissionTable[i], dc);
  Mark->SetActive(any);
}

void Achievements::bosang(int32_t what) {
  HubClick();
  if (what < 0 || what >= kMissions) return;  // a control bound to a mission the game does not have
  platform::GameObject* b = ControlAt(button, what);
  // The tint is the claim state Check last set, not a fresh comparison.
  const bool white = b && b->image && b->image->color == platform::Color::White();
  if (white) {
    DataController& dc = DataController::Instance();
    const MissionRow& m = kMissionTable[what];
    dc.Cash(dc.Cash() + m.reward);
    // The threshold rises by one step, whatever the progress: at level 35 with threshold 10 it
    // becomes 20, and the mission can be claimed again at once.
    m.raise(dc, m.step);
    CueAt(scene(), platform::Feedback::Mission, b);
  } else {
    HubNotify("업적달성 후 클릭해주세요.");
  }
  // Tints again after the raise; otherwise a button left white would pay on the next click too.
  Check();
  Refresh();
}

}  // namespace bombard
