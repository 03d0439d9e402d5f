// The equipment screen's third page, the drone's: bought once with rusty coins, its level raised by
// attempts paid in crystals or in protection tickets, and the level's attack and interval applied
// to the flying drone. Part of the Airplane behaviour (upgrades/Airplane.h); the lists are in
// Airplane.cpp.
#include <charconv>
#include <cmath>

#include "combat/CombatTextManage.h"
#include "combat/ControlSwitch.h"
#include "combat/Drone.h"
#include "platform/base/NumberText.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "state/DataController.h"
#include "state/GeneralText.h"
#include "state/Rounding.h"
#include "upgrades/Airplane.h"

namespace bombard {

namespace {

const char* const kNoCoins = "녹슨 동전이 부족합니다.";
const char* const kNoCrystals = "크리스탈이 부족합니다.";
const char* const kNoTickets = "방어권이 부족합니다.";

// An attempt at level n fails when the roll (0..999) is below kFailBelow[n]; level 0 never fails.
constexpr int32_t kFailBelow[Airplane::kTopDroneLevel] = {0, 200, 400, 600, 800, 900, 950, 990, 995};

}  // namespace

bool Airplane::AttemptFails(int32_t level, int32_t roll) {
  return level >= 0 && level < kTopDroneLevel && roll < kFailBelow[level];
}

std::string Airplane::DroneText(const std::vector<std::string>& list, float what) {
  const int i = TableIndex(what, int(list.size()));
  return i >= 0 ? list[i] : std::string();
}

bool Airplane::DecimalText(const std::string& text, float* out) {
  float v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = platform::ReadNumber(text.data(), end, v);
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

bool Airplane::DroneInterval(float what, float* seconds) const {
  return DecimalText(DroneText(Drone_effect2_Index, what), seconds);
}

void Airplane::PlaceDrone() {
  if (drone && scene().IsLive(drone, drone_object_)) return;
  drone = nullptr;
  if (!DroneTemplate) return;
  platform::GameObject* o = scene().Place(*DroneTemplate, Drone_Spawn);
  drone = o ? o->Get<Drone>() : nullptr;
  if (drone) drone->airplane = this;
  drone_object_ = o && drone ? o->id() : 0;
}

void Airplane::Buy_Drone() {
  auto& dc = DataController::Instance();
  if (dc.Coin() < kDronePrice) {
    HubNotify(kNoCoins);
    return;
  }
  dc.Coin(dc.Coin() - kDronePrice);
  dc.Drone_Check(1);
  SetShown(DroneBuy, false);
  PlaceDrone();
  Drone_Refresh();
}

void Airplane::Strenge_Drone() { Attempt(false); }

void Airplane::Protect_Drone() { Attempt(true); }

void Airplane::Attempt(bool protectedAttempt) {
  auto& dc = DataController::Instance();
  // A stored level outside 0..9 is no level to raise: nothing is spent on it.
  const int level = TableIndex(dc.Drone_Num(), kTopDroneLevel + 1);
  if (level < 0) {
    scene().problems().push_back("Airplane: stored drone level " + GeneralText(dc.Drone_Num()) + " is outside 0..9");
    Drone_Refresh();
    return;
  }
  if (protectedAttempt) {
    if (dc.Drone_Defense() < 1) {
      HubNotify(kNoTickets);
      return;
    }
    dc.Drone_Defense(dc.Drone_Defense() - 1);
  } else {
    if (dc.Cash() < kAttemptPrice) {
      HubNotify(kNoCrystals);
      return;
    }
    dc.Cash(dc.Cash() - kAttemptPrice);
  }
  const int32_t roll = scene().random().RangeInt(0, 1000, platform::Random::Stream::Attempts);
  if (level == kTopDroneLevel) {
    Drone_Refresh();
    return;
  }
  D_PropertyDie();
  if (AttemptFails(level, roll)) {
    SetShown(ControlAt(Drone_property_text, 1), true);
    if (!protectedAttempt) dc.Drone_Num(dc.Drone_Num() - 1);
  } else {
    SetShown(ControlAt(Drone_property_text, 0), true);
    dc.Drone_Num(dc.Drone_Num() + 1);
  }
  // The banner stays 1 s after the latest attempt.
  scene().calls().Cancel(this, "D_PropertyDie");
  scene().calls().Once(this, "D_PropertyDie", 1.0);
  Drone_Refresh();
}

void Airplane::Drone_Refresh() {
  auto& dc = DataController::Instance();
  const int n = TableIndex(dc.Drone_Num(), int(Drone_Name_Index.size()));
  if (dc.Drone_Check() != 1 || n < 0) {
    // Not owned (or a stored level the page has no row for): nothing of a level is shown or applied.
    if (dc.Drone_Check() == 1)
      scene().problems().push_back("Airplane: stored drone level " + GeneralText(dc.Drone_Num()) + " has no row");
    SetShown(Drone_property_Image, false);
    for (platform::GameObject* o : {Drone_Name, Drone_effect1, Drone_effect2}) SetLabelText(o, "???");
    SetLabelText(Drone_Level, "LV.0");
    SetShown(DroneBuy, dc.Drone_Check() != 1);
    SetTint(DronIcon, platform::Color::Black());
    return;
  }
  if (DronIcon && DronIcon->image) {
    DronIcon->image->picture.clear();
    DronIcon->image->color = platform::Color::White();
    DronIcon->image->picture = "Drone" + std::to_string(n);
  }
  SetLabelText(Drone_Defence, "x" + GeneralText(dc.Drone_Defense()));
  SetShown(Drone_property_Image, true);
  SetLabelText(Drone_property, "성공확률 " + DroneText(Drone_property_index, float(n)) + "%");
  SetShown(DroneBuy, false);
  // The last level hides both attempt controls for good; no level below it shows them again.
  if (dc.Drone_Num() == kTopDroneLevel) {
    SetShown(DroneP_Upgrade, false);
    SetShown(DroneUpgrade, false);
  }
  SetLabelText(Drone_Name, Drone_Name_Index[n]);
  const std::string attack = DroneText(Drone_effect1_Index, float(n));
  SetLabelText(Drone_effect1, "드론 공격력 x" + attack + "배");
  SetLabelText(Drone_effect2, "드론 공격속도 " + DroneText(Drone_effect2_Index, float(n)) + "초");
  SetLabelText(Drone_Level, "LV." + GeneralText(dc.Drone_Num() + 1));
  float factor = 0;
  if (DecimalText(attack, &factor)) dc.Drone_Attack_X(factor);
  else scene().Report("Airplane: drone attack text \"" + attack + "\" of level " + std::to_string(n) +
                      " is no decimal number; write it as one in assets/tables/drones.json");
  if (drone && scene().IsLive(drone, drone_object_)) drone->SpeedChange(dc.Drone_Num());
  if (CombatTextManage* hub = CombatTextManage::Instance()) hub->Dron();
}

void Airplane::D_PropertyDie() {
  for (platform::GameObject* o : Drone_property_text) SetShown(o, false);
}

}  // namespace bombard
