/*
 * Pays for dead monsters, brings the next one and moves the stage between ordinary kills and boss
 * fights. Two stored values steer it: Monster_die, the signal polled by Frame, and boss_Check, the
 * mode that decides which reward table applies. Respawns, lock releases and play time run as timed
 * calls that name this object's own ops. A boss call starts in Boss, which clears the field;
 * CallBoss then places the boss and StartBossFight adds the timer and the give-up control.
 */
#include "combat/MonsterSpawn.h"

#include "combat/CombatTextManage.h"
#include "combat/ControlSwitch.h"
#include "combat/Damage_Spawn.h"
#include "combat/FeedbackCue.h"
#include "combat/Screens.h"
#include "platform/engine/Scene.h"
#include "state/DataController.h"
#include "state/FormatGold.h"
#include "state/GeneralText.h"
#include "state/Rounding.h"
#include "state/Signals.h"

namespace bombard {

using platform::Color;

namespace {
constexpr const char* kVideoNotReady = "광고를 불러오는 중입니다. 잠시 후 다시 눌러주세요.";
}  // namespace

// The timed calls below use these op names as strings, so a renamed op must change in both places.
// The per-stage lists are held to the length of "monster" because the same stage number indexes
// them all. The airplane field is bound under "Airplane", unlike its member name.
void MonsterSpawn::Describe(platform::Describer<MonsterSpawn>& d) {
  d.field("monster", &MonsterSpawn::monster)
      .field("Boss_monster", &MonsterSpawn::Boss_monster).same_length_as("monster")
      .field("monster_Spawn", &MonsterSpawn::monster_Spawn)
      .field("BossTimer_spawn", &MonsterSpawn::BossTimer_spawn)
      .field("BossTimer", &MonsterSpawn::BossTimer)
      .field("Bosstext", &MonsterSpawn::Bosstext)
      .field("BossButton", &MonsterSpawn::BossButton)
      .field("BossGiveUp", &MonsterSpawn::BossGiveUp)
      .field("GiveUpText", &MonsterSpawn::GiveUpText)
      .field("Backgroud", &MonsterSpawn::Backgroud)
      .field("Groud", &MonsterSpawn::Groud)
      .field("airplane", &MonsterSpawn::airplane, "Airplane")
      .field("damage_Spawn", &MonsterSpawn::damage_Spawn)
      .field("HideBattle", &MonsterSpawn::HideBattle)
      .field("HideAutoClick", &MonsterSpawn::HideAutoClick)
      .field("lockBoss", &MonsterSpawn::lockBoss)
      .field("lockBoss2", &MonsterSpawn::lockBoss2)
      .field("Result", &MonsterSpawn::Result)
      .field("bosang", &MonsterSpawn::bosang)
      .field("bosnagIndex", &MonsterSpawn::bosnagIndex)
      .field("monsterButton", &MonsterSpawn::monsterButton).same_length_as("monster")
      .field("arrDecimal", &MonsterSpawn::arrDecimal)
      .field("KillGold", &MonsterSpawn::KillGold).same_length_as("monster")
      .field("BossGold", &MonsterSpawn::BossGold).same_length_as("monster")
      .field("Backdrop", &MonsterSpawn::Backdrop).same_length_as("monster")
      .op("PlayTime", &MonsterSpawn::PlayTime)
      .op("ReSpawn_monster", &MonsterSpawn::ReSpawn_monster)
      .op("ReSpawn_Boss_monster", &MonsterSpawn::ReSpawn_Boss_monster)
      .op("lockMonster", &MonsterSpawn::lockMonster)
      .op("Result_button", &MonsterSpawn::Result_button)
      .op("Boss", &MonsterSpawn::Boss)
      .op("Delay", &MonsterSpawn::Delay)
      .op("CallBoss", &MonsterSpawn::CallBoss)
      .op("Boss_GiveUp", &MonsterSpawn::Boss_GiveUp)
      .op("HideBossNotification", &MonsterSpawn::HideBossNotification)
      .op("BackGround", &MonsterSpawn::BackGround)
      .op("Ground_die", &MonsterSpawn::Ground_die)
      .op("Ad", &MonsterSpawn::Ad);
}

// The leading ::bombard:: reaches the free function; the bare name would find this method again
// and recurse without end.
std::string MonsterSpawn::FormatGold(float gold) const { return ::bombard::FormatGold(gold); }

void MonsterSpawn::PlaceMonster(const std::vector<platform::Template*>& list, float stage) {
  // A stored stage outside the template list places nothing rather than reading past it.
  const int i = TableIndex(stage, int(list.size()));
  // An empty slot in the list is skipped in the same way as a stage outside it.
  if (i < 0 || !list[i]) return;
  scene().Place(*list[i], monster_Spawn);
}

void MonsterSpawn::MoveAnchor() {
  if (!damage_Spawn) return (void)Missing("damage_Spawn", "ReSpawn_monster");
  damage_Spawn->Position();
}

void MonsterSpawn::Created() {
  arrDecimal.assign(GoldUnits().begin(), GoldUnits().end());
  DataController& dc = DataController::Instance();
  if (airplane) airplane->Refresh();
  else Missing("airplane", "Created");
  if (dc.First_check() == 0) {
    // First run: a new game on stage 0 with the first bomb and airplane; the scene's backdrop stays.
    dc.Monster_Num(0);
    PlaceMonster(monster, dc.Monster_Num());
    // From the next start on, this sends Created into the resume branch, so the starting stage,
    // bomb and airplane are given once.
    dc.First_check(1);
    dc.Bomb0(1);
    dc.Airplane0(1);
    MoveAnchor();
  } else {
    // A boss fight that was running when the app closed is dropped before the monster is placed,
    // so the ordinary monster comes with its own hit points, not the boss's. The anchor then keeps
    // its scene position.
    // A dungeon run cut off the same way would otherwise bring the stage's monster as a boss.
    const bool dropped_fight = dc.boss_Check() == BossCheck::kBossFight;
    if (dc.boss_Check() != BossCheck::kOrdinary) dc.boss_Check(BossCheck::kOrdinary);
    PlaceMonster(monster, dc.Monster_Num());
    BackGround();
    if (!dropped_fight) MoveAnchor();
  }
  // The first second counts at start-up itself, then one more every second.
  PlayTime();
  scene().calls().Repeat(this, "PlayTime", 1, 1);
}

// A boss win takes two passes. The first sees a mode other than kOrdinary, pays BossGold, sets
// Monster_Count to 0 and switches the mode; with the signal still kDied, the second pays KillGold,
// raises the count to 1 and schedules the respawn. Hunt therefore rises by 2.
void MonsterSpawn::Frame() {
  DataController& dc = DataController::Instance();
  if (dc.Monster_die() == MonsterDie::kDied) {
    if (dc.boss_Check() != BossCheck::kOrdinary) {
      // Boss won. Monster_die stays kDied, so the next frame pays the ordinary kill too and brings the
      // ordinary monster back.
      const int n = ExactIndex(dc.Boss_Monster_Num(), int(BossGold.size()));
      if (n >= 0) {
        dc.Gold(dc.Gold() + BossGold[n]);
        bosnagIndex = BossGold[n];
      }
      SetLabelText(bosang, FormatGold(bosnagIndex));
      SetShown(Result, true);
      CueAt(scene(), platform::Feedback::BossWin, Result);
      // A boss number that is no stage has no first clear to count (it would unlock a map unearned).
      if (ExactIndex(dc.Boss_Monster_Num(), 40) >= 0) {
        // The First_Boss flag of this stage lets boss_Clear rise on the first win only; a repeated
        // win stores the same total again.
        if (dc.Get(Family::First_Boss, dc.Boss_Monster_Num()) == 0) {
          dc.Set(Family::First_Boss, dc.Boss_Monster_Num(), 1);
          dc.boss_Clear(dc.boss_Clear() + 1);
        } else {
          dc.boss_Clear(dc.boss_Clear());
        }
      }
      dc.Monster_Count(0);
      dc.boss_Check(BossCheck::kOrdinary);
      dc.Hunt(dc.Hunt() + 1);
      ShowBossCounter();
    } else {
      const int n = ExactIndex(dc.Monster_Num(), int(KillGold.size()));
      if (n >= 0) {
        // Gold_x scales both the stage's gold and the relic bonus, and AD_Gold then multiplies
        // their sum. With Gold_x 2, KillGold 10, RelicGold_x 3 and AD_Gold 2: 20 + 6 = 26, times 2
        // gives 52.
        const float gold_x = dc.Gold_x();
        const float base = gold_x * KillGold[n];
        const float relic = gold_x * dc.RelicGold_x();
        const float sum = base + relic;
        const float reward = sum * dc.AD_Gold();
        dc.Gold(dc.Gold() + reward);
      }
      scene().calls().Once(this, "ReSpawn_monster", 0.5);
      dc.Monster_Count(dc.Monster_Count() + 1);
      // Clearing the signal ends the payout; left at kDied, the same kill would be paid again on
      // the next frame.
      dc.Monster_die(MonsterDie::kNone);
      dc.Hunt(dc.Hunt() + 1);
    }
    for (platform::GameObject* b : monsterButton) SetButtonEnabled(b, false);
    SetShown(lockBoss, true);
    // Just longer than the 0.5 s respawn delay, so the controls come back after the next monster
    // is due, not before.
    scene().calls().Once(this, "lockMonster", 0.501);
  }

  const float count = dc.Monster_Count();
  const float max = dc.Monster_MaxCount();
  // The counter is rebuilt every frame from the stored values. With a maximum of 20, a count of 19
  // shows "19/20" and 20 shows "Boss" with its button. The give-up control is hidden whenever the
  // count is short, so during a fight it stays up only while the full count stands.
  if (count >= max) {
    SetLabelText(Bosstext, "Boss", Color::Red());
    SetShown(BossButton, true);
  } else {
    SetLabelText(Bosstext, GeneralText(count) + "/" + GeneralText(max), Color::White());
    SetShown(BossButton, false);
    SetShown(BossGiveUp, false);
  }
}

void MonsterSpawn::PlayTime() {
  DataController& dc = DataController::Instance();
  dc.PlayTime(dc.PlayTime() + 1);
}

void MonsterSpawn::ReSpawn_monster() {
  DataController& dc = DataController::Instance();
  // A respawn that comes due after a boss fight has begun is ignored, so no ordinary monster joins
  // the boss.
  if (dc.boss_Check() == BossCheck::kBossFight) return;
  // Frame and Boss_GiveUp both schedule this call; the first to run drops what is still waiting,
  // so one monster is placed.
  scene().calls().Cancel(this, "ReSpawn_monster");
  PlaceStageMonster();
}

void MonsterSpawn::PlaceStageMonster() {
  PlaceMonster(monster, DataController::Instance().Monster_Num());
  MoveAnchor();
}

void MonsterSpawn::StartBossFight() {
  // Without a timer template the fight still starts, only with no time limit placed here.
  if (BossTimer) scene().Place(*BossTimer, BossTimer_spawn);
  SetShown(BossButton, false);
  SetShown(BossGiveUp, true);
  SetShown(Bosstext, false);
  SetShown(GiveUpText, true);
  MoveAnchor();
}

void MonsterSpawn::ShowBossCounter() {
  SetShown(Bosstext, true);
  SetShown(GiveUpText, false);
}

// Undoes the two covers that Boss puts up. The boss cover lockBoss2 belongs to LockForAutoAttack
// and is left alone.
void MonsterSpawn::UncoverControls() {
  SetShown(HideBattle, false);
  SetShown(HideAutoClick, false);
}

// HideBattle is shared with Boss, so unlocking here also lifts the cover a boss call has set.
void MonsterSpawn::LockForAutoAttack(bool locked) {
  SetShown(HideBattle, locked);
  SetShown(lockBoss2, locked);
}

// Unlike CallBoss, this sets neither boss_Check nor Come_Boss and uses the stored boss number as
// it stands.
void MonsterSpawn::ReSpawn_Boss_monster() {
  PlaceMonster(Boss_monster, DataController::Instance().Boss_Monster_Num());
  scene().calls().CancelAll(this);
  MoveAnchor();
}

void MonsterSpawn::lockMonster() {
  SetShown(lockBoss, false);
  for (platform::GameObject* b : monsterButton) SetButtonEnabled(b, true);
}

void MonsterSpawn::Result_button(int32_t) { SetShown(Result, false); }

void MonsterSpawn::Boss() {
  DataController& dc = DataController::Instance();
  CombatTextManage* hub = CombatTextManage::Instance();
  if (hub) hub->Button_click();
  if (scene().HasTag("monster")) {
    // The monster leaves first and asks the hub for the boss itself.
    dc.Monster_die(MonsterDie::kBossCalled);
    dc.BombDie(1);
    scene().calls().Once(this, "Delay", 0.3);
  } else {
    dc.BombDie(1);
    scene().calls().Once(this, "Delay", 0.3);
    // With no monster on the field nobody would answer the kBossCalled signal, so the hub is asked
    // directly.
    if (hub) hub->Boss();
  }
  SetShown(HideAutoClick, true);
  SetShown(HideBattle, true);
}

void MonsterSpawn::Delay() { DataController::Instance().BombDie(0); }

void MonsterSpawn::CallBoss() {
  DataController& dc = DataController::Instance();
  // The mode must be set before the boss is placed, because a monster takes its hit points for the
  // current mode when it is created. The boss number is copied from the stage first too, since
  // both the placement and the later payout in Frame go by it.
  dc.boss_Check(BossCheck::kBossFight);
  dc.Come_Boss(1);
  dc.Boss_Monster_Num(dc.Monster_Num());
  PlaceMonster(Boss_monster, dc.Boss_Monster_Num());
}

// The mode is not changed here. ReSpawn_monster places nothing while boss_Check is kBossFight, so
// the kGaveUp signal has to be handled and the mode reset within the 0.5 s.
void MonsterSpawn::Boss_GiveUp() {
  DataController::Instance().Monster_die(MonsterDie::kGaveUp);
  ShowBossCounter();
  UncoverControls();
  scene().calls().Once(this, "ReSpawn_monster", 0.5);
}

void MonsterSpawn::HideBossNotification() {
  if (CombatTextManage* hub = CombatTextManage::Instance())
    hub->Notifications("보스전 중에는 사용할 수 없습니다.");
}

void MonsterSpawn::BackGround() {
  const int s = TableIndex(DataController::Instance().Monster_Num(), 40);
  if (s < 0) return;
  if (Backgroud && Backgroud->image && size_t(s) < Backdrop.size()) Backgroud->image->picture = Backdrop[s];
  // All grounds are hidden first so that just the one of this band remains. Stage 23 takes
  // Backdrop[23] and, as 23 / 10 is 2, Groud[2].
  Ground_die();
  const size_t band = size_t(s / 10);
  if (band < Groud.size()) SetShown(Groud[band], true);
}

void MonsterSpawn::Ground_die() {
  for (platform::GameObject* g : Groud) SetShown(g, false);
}

// The panel closes once the video has been asked for. It stays open only when the hub has an offer
// that reports no video; with no hub or no offer it closes as well.
void MonsterSpawn::Ad() {
  DataController::Instance().Ad_Num(0);
  CombatTextManage* hub = CombatTextManage::Instance();
  if (hub) hub->Watch_AD();
  // With no video loaded the offer stays: hiding it would lose the bonus for good. A load has
  // started, so the player can ask again in a moment.
  if (hub && hub->ad && hub->ad->NotLoaded()) {
    hub->Notifications(kVideoNotReady);
    return;
  }
  SetShown(Result, false);
}

}  // namespace bombard
