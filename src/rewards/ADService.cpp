#include "rewards/ADService.h"

#include <limits>
#include <string>

#include "combat/BombSpawn.h"
#include "combat/CombatTextManage.h"
#include "combat/ControlSwitch.h"
#include "platform/engine/Scene.h"
#include "state/DataController.h"
#include "state/GeneralText.h"

namespace bombard {

namespace {

constexpr const char* kNoTicket = "티켓이 부족합니다.";
constexpr const char* kAlreadyRunning = "이미 사용 중입니다.";
constexpr const char* kTicketIdle = "티켓사용";
constexpr const char* kAutoRunning = "눌러서 자동공격 종료 ";
constexpr double kSecond = 1.0;
// 3000 steps of 0.1 s make 300 s; AutoBomb's division by 10 relies on this period.
constexpr double kAutoPeriod = 0.1;
// Slot numbers for running_, Time1 and Lock. The first three also index Timer; the cooldown counts
// in the stored Free instead.
constexpr int kGold = 0, kDamage = 1, kAuto = 2, kFree = 3;

// One countdown step; a counter set to the lowest whole number stays there instead of wrapping
// round to the highest (it has ended anyway: the step ends a countdown at 0 or below).
int32_t Step(int32_t c) { return c == std::numeric_limits<int32_t>::min() ? c : c - 1; }

}  // namespace

// The op names of the countdown steps are the same strings that are given to Repeat and Cancel, so
// they must be renamed together.
void ADService::Describe(platform::Describer<ADService>& d) {
  d.field("bombSpawn", &ADService::bombSpawn)
      .field("Timer", &ADService::Timer)
      .field("Time1", &ADService::Time1)
      .field("Lock", &ADService::Lock)
      .field("Time2", &ADService::Time2)
      .field("window", &ADService::window)
      .field("Ticket", &ADService::Ticket)
      .op("Open", &ADService::Open)
      .op("Close", &ADService::Close)
      .op("Refresh", &ADService::Refresh)
      .op("ADGoldUP", &ADService::ADGoldUP)
      .op("ADDamageUp", &ADService::ADDamageUp)
      .op("ADAutoClick", &ADService::ADAutoClick)
      .op("FreeDia", &ADService::FreeDia)
      .op("TKGoldUP", &ADService::TKGoldUP)
      .op("TKDamageUp", &ADService::TKDamageUp)
      .op("TKAutoClick", &ADService::TKAutoClick)
      .op("FreeClick", &ADService::FreeClick)
      .op("TimerGold", &ADService::TimerGold)
      .op("TimerDamage", &ADService::TimerDamage)
      .op("AutoBomb", &ADService::AutoBomb)
      .op("free", &ADService::free)
      .op("AutoClickDie", &ADService::AutoClickDie);
}

int32_t& ADService::Counter(int i) {
  if (Timer.size() < 3) Timer.resize(3, 0);
  return Timer[size_t(i)];
}

bool ADService::Running(int slot) const { return slot >= 0 && slot < 4 && running_[slot]; }

void ADService::Created() {
  Counter(kGold) = kBuffSeconds;
  Counter(kDamage) = kBuffSeconds;
  Counter(kAuto) = kAutoSteps;
}

void ADService::Shown() { Refresh(); }

void ADService::Open() {
  HubClick();
  SetShown(window, true);
}

void ADService::Close() {
  HubClick();
  SetShown(window, false);
}

void ADService::Refresh() {
  auto& dc = DataController::Instance();
  SetLabelText(ControlAt(Ticket, 0), GeneralText(dc.GoldTicket()));
  SetLabelText(ControlAt(Ticket, 1), GeneralText(dc.DamageTicket()));
  SetLabelText(ControlAt(Ticket, 2), GeneralText(dc.AutoTicket()));
}

// --- Videos: the reward arrives through the rewarded-video flow ---

static void AskVideo(float code) {
  // Stored before the video is asked for, because Ad reads Ad_Num to decide whether to show a
  // video and later to pick the reward.
  DataController::Instance().Ad_Num(code);
  if (auto* hub = CombatTextManage::Instance()) hub->Watch_AD();
  HubClick();
}

void ADService::ADGoldUP() { AskVideo(1); }
void ADService::ADDamageUp() { AskVideo(2); }
void ADService::ADAutoClick() { AskVideo(3); }
void ADService::FreeDia() { AskVideo(4); }

// --- Tickets ---

void ADService::TKGoldUP() {
  // The ticket is spent only after both refusals are past, and the multiplier is set before
  // StartCountdown, which already runs the first step.
  auto& dc = DataController::Instance();
  if (dc.GoldTicket() < 1) return HubNotify(kNoTicket);
  // A second countdown would end the buff early and twice; the ticket is kept.
  if (running_[kGold]) return HubNotify(kAlreadyRunning);
  dc.GoldTicket(dc.GoldTicket() - 1);
  HubClick();
  dc.AD_Gold(5);
  StartCountdown(kGold, &ADService::TimerGold, "TimerGold", kSecond);
  Refresh();
}

// Adds 4 to Critical rather than saving the old value, so a change made while the buff runs
// survives: 10 becomes 14, a raise by 2 makes it 16, and TimerDamage leaves 12. AD_Damage and
// ExitCheck are put back there too.
void ADService::TKDamageUp() {
  auto& dc = DataController::Instance();
  if (dc.DamageTicket() < 1) return HubNotify(kNoTicket);
  // A second countdown would add 4 to Critical twice and take it off once.
  if (running_[kDamage]) return HubNotify(kAlreadyRunning);
  dc.DamageTicket(dc.DamageTicket() - 1);
  HubClick();
  dc.Critical(dc.Critical() + 4);
  dc.AD_Damage(5);
  StartCountdown(kDamage, &ADService::TimerDamage, "TimerDamage", kSecond);
  dc.ExitCheck(1);
  Refresh();
}

void ADService::TKAutoClick() {
  auto& dc = DataController::Instance();
  if (dc.AutoTicket() < 1) return HubNotify(kNoTicket);
  if (running_[kAuto]) return HubNotify(kAlreadyRunning);
  dc.AutoTicket(dc.AutoTicket() - 1);
  // Undone by AutoClickUnLock in EndAuto, which both the last step and AutoClickDie reach.
  if (auto* hub = CombatTextManage::Instance()) hub->AutoClickLock();
  HubClick();
  StartCountdown(kAuto, &ADService::AutoBomb, "AutoBomb", kAutoPeriod);
  Refresh();
}

void ADService::FreeClick() {
  // One cooldown at a time: a second rhythm would run it down twice as fast.
  if (running_[kFree]) return;
  StartCountdown(kFree, &ADService::free, "free", kSecond);
}

// --- Countdown steps ---

void ADService::StartCountdown(int slot, void (ADService::*step)(), const char* op, double period) {
  // Set before the step, since a step that ends the countdown clears it. Set afterwards, the slot
  // would stay marked as running with nothing repeating.
  running_[slot] = true;
  (this->*step)();  // the first step at once
  // A countdown that ended on its first step (a stored cooldown of a second or less) stays open.
  if (!running_[slot]) return;
  // One step has already run, so a buff of 300 ends on repeat 299.
  scene().calls().Repeat(this, op, period, period);
  SetShown(ControlAt(Lock, slot), true);
}

void ADService::IdleLabels(int slot) {
  SetLabelText(ControlAt(Time1, slot), kTicketIdle);
  SetLabelText(ControlAt(Time2, slot), slot == kAuto ? "Auto" : "X5");
}

void ADService::TimerGold() {
  int32_t& c = Counter(kGold);
  c = Step(c);
  SetLabelText(ControlAt(Time1, kGold), std::to_string(c));
  SetLabelText(ControlAt(Time2, kGold), std::to_string(c));
  if (c > 0) return;
  scene().calls().Cancel(this, "TimerGold");
  DataController::Instance().AD_Gold(1);
  c = kBuffSeconds;
  IdleLabels(kGold);
  SetShown(ControlAt(Lock, kGold), false);
  running_[kGold] = false;
}

void ADService::TimerDamage() {
  int32_t& c = Counter(kDamage);
  c = Step(c);
  SetLabelText(ControlAt(Time1, kDamage), std::to_string(c));
  SetLabelText(ControlAt(Time2, kDamage), std::to_string(c));
  if (c > 0) return;
  auto& dc = DataController::Instance();
  scene().calls().Cancel(this, "TimerDamage");
  dc.Critical(dc.Critical() - 4);
  dc.AD_Damage(1);
  IdleLabels(kDamage);
  c = kBuffSeconds;
  SetShown(ControlAt(Lock, kDamage), false);
  dc.ExitCheck(0);
  running_[kDamage] = false;
}

void ADService::AutoBomb() {
  if (bombSpawn) bombSpawn->launch_bomb();
  int32_t& c = Counter(kAuto);
  c = Step(c);
  const std::string seconds = std::to_string(c / 10);
  SetLabelText(ControlAt(Time1, kAuto), kAutoRunning + seconds);
  SetLabelText(ControlAt(Time2, kAuto), seconds);
  if (c > 0) return;
  EndAuto();
}

// Resets the counter on an early stop as well: ending with 1200 steps left still gives the next
// ticket its full 3000.
void ADService::EndAuto() {
  scene().calls().Cancel(this, "AutoBomb");
  IdleLabels(kAuto);
  Counter(kAuto) = kAutoSteps;
  if (auto* hub = CombatTextManage::Instance()) hub->AutoClickUnLock();
  SetShown(ControlAt(Lock, kAuto), false);
  running_[kAuto] = false;
}

void ADService::AutoClickDie() { EndAuto(); }

void ADService::free() {
  auto& dc = DataController::Instance();
  dc.Free(dc.Free() - 1);
  SetLabelText(ControlAt(Time1, kFree), GeneralText(dc.Free()));
  // At or below 0, not only at exactly 0: a stored fraction or a value of 0 or less would otherwise
  // count down for ever and keep the free crystals locked.
  if (dc.Free() > 0) return;
  scene().calls().Cancel(this, "free");
  // Back to 300, so the next FreeClick begins a full cooldown instead of ending on its first step.
  dc.Free(kFreeSeconds);
  SetShown(ControlAt(Lock, kFree), false);
  running_[kFree] = false;
}

}  // namespace bombard
