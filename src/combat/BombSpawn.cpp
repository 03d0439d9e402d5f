#include "combat/BombSpawn.h"

#include "combat/CombatTextManage.h"
#include "combat/Screens.h"
#include "platform/engine/Scene.h"
#include "state/DataController.h"

namespace bombard {

void BombSpawn::Describe(platform::Describer<BombSpawn>& d) {
  d.field("Bombspawn", &BombSpawn::Bombspawn)
      .field("Bomb", &BombSpawn::Bomb)
      .field("AtkSpeed", &BombSpawn::AtkSpeed)
      .field("image", &BombSpawn::image)
      .field("fever", &BombSpawn::fever)
      .field("airplane", &BombSpawn::airplane, "Airplane")
      .field("feverText", &BombSpawn::feverText)
      .field("AttackButton", &BombSpawn::AttackButton)
      .field("FeverButton", &BombSpawn::FeverButton)
      .op("launch_bomb", &BombSpawn::launch_bomb)
      .op("Speed", &BombSpawn::Speed)
      .op("SpeedChange", &BombSpawn::SpeedChange)
      .op("StartFever", &BombSpawn::StartFever)
      .op("Delay", &BombSpawn::Delay)
      .op("Speed1", &BombSpawn::Speed1);
}

float BombSpawn::Gauge() const { return (image && image->image) ? image->image->fill : 0.0f; }

void BombSpawn::SetGauge(float value) {
  if (image && image->image) image->image->SetFill(value);
}

void BombSpawn::ShowPrompt(bool shown) {
  if (feverText) feverText->SetActive(shown);
}

void BombSpawn::RestorePlayerAirplane() {
  // Without the equipment screen the launcher keeps its current rhythm.
  if (airplane) airplane->SelectFeverAirplane(EquipmentScreen::StoredIndex(DataController::Instance().last_AirPlane()));
}

void BombSpawn::Created() {
  auto& dc = DataController::Instance();
  StartArming(dc.Atk_Speed());
  // A damage-ticket buff still running when the game was closed is undone once.
  if (dc.ExitCheck() == 1) {
    dc.Critical(dc.Critical() - 4);
    dc.ExitCheck(0);
  }
  // Ad buffs never survive a restart.
  dc.AD_Gold(1);
  dc.AD_Damage(1);
  // A game closed during a fever starts again with the player's own airplane.
  RestorePlayerAirplane();
  // Once per installation: bring the fever time in line with the fever upgrades bought so far.
  if (dc.FeverupdateCheck() == 0) {
    float t = dc.FeverLevel() * 0.01f;
    t = t - 0.01f;
    t = t + 1.0f;
    dc.FeverTime(t);
    dc.FeverupdateCheck(1);
  }
  dc.Damage_x(1);
}

void BombSpawn::Frame() {
  auto& dc = DataController::Instance();
  if (Gauge() >= 1) ShowPrompt(true);
  if (!fever) {
    dc.Damage_x(2);
    const float time = dc.FeverTime();
    SetGauge(Gauge() - scene().DeltaTime() / (time + time * dc.RelicFever_x()));
    ShowPrompt(false);
  }
  // Runs in every frame the gauge is empty, so the doubling ends 1 s after the last such frame.
  if (Gauge() <= 0) {
    fever = true;
    RestorePlayerAirplane();
    scene().calls().Cancel(this, "Delay");
    scene().calls().Once(this, "Delay", 1.0);
  }
}

void BombSpawn::StartArming(float period) {
  // The first arming is at once, so the launcher is armed as soon as the rhythm (re)starts.
  Speed();
  scene().calls().Repeat(this, "Speed", period, period);
}

void BombSpawn::launch_bomb() {
  if (!AtkSpeed) return;
  const int32_t kind = DataController::Instance().Bomb_Num();
  if (!Bombspawn) return (void)Missing("Bombspawn", "launch_bomb");
  // A stored bomb kind without a template: nothing to drop.
  if (kind < 0 || size_t(kind) >= Bomb.size() || !Bomb[kind]) return;
  scene().Place(*Bomb[kind], Bombspawn);
  if (auto* hub = CombatTextManage::Instance()) hub->Launch_Bomb();
  if (fever) SetGauge(Gauge() + 0.005f);
  AtkSpeed = false;
}

void BombSpawn::Speed() {
  if (!AtkSpeed) AtkSpeed = true;
}

void BombSpawn::SpeedChange(float what) {
  auto& dc = DataController::Instance();
  dc.Atk_Speed(what - dc.RelicSpeed_x() * what);
  // Restart the arming rhythm. A pending Delay is kept: an airplane change must not leave the
  // fever's doubled damage running after the fever (the end-of-fever step replaces it itself).
  scene().calls().Cancel(this, "Speed");
  StartArming(dc.Atk_Speed());
}

void BombSpawn::StartFever() {
  if (Gauge() < 1) {
    if (auto* hub = CombatTextManage::Instance()) hub->Notifications("폭주하는 비행선이 충전중입니다.");
    return;
  }
  auto& dc = DataController::Instance();
  fever = false;
  // An end of the doubling still pending from the last empty gauge belongs to no fever now.
  scene().calls().Cancel(this, "Delay");
  // A second start before the gauge drains must not record the fever airplane as the player's.
  if (dc.Airplane_Num() != EquipmentScreen::kFeverAirplane) dc.last_AirPlane(float(dc.Airplane_Num()));
  if (airplane) airplane->SelectFeverAirplane(EquipmentScreen::kFeverAirplane);
}

void BombSpawn::Delay() { DataController::Instance().Damage_x(1); }

void BombSpawn::Speed1() { scene().calls().Once(this, "Speed", DataController::Instance().Atk_Speed()); }

}  // namespace bombard
