/*
 * Serves as the meeting point of the battle scene: other code finds the hub through Instance and
 * asks it for popups, sounds, damage texts, coins, monsters or drone pictures. Most operations
 * first check the scene links they need, hand an unset one to Missing with the operation's name,
 * and otherwise pass the request to the scene, an audio channel, a screen or monsterSpawn. Bomb
 * kind, drone level and fight state are kept in DataController, not here, so they are read or
 * written there at each call.
 */
#include "combat/CombatTextManage.h"

#include <iterator>

#include "combat/ControlSwitch.h"
#include "combat/Damage_Spawn.h"
#include "combat/MonsterSpawn.h"
#include "combat/Notification.h"
#include "combat/Screens.h"
#include "platform/engine/Scene.h"
#include "state/DataController.h"
#include "state/Rounding.h"
#include "state/Signals.h"

namespace bombard {

namespace {
// The cached hub and the scene it was found in. A behaviour pointer is only trusted while the scene
// still counts it as live, so a hub swept away with its scene is never touched.
CombatTextManage* g_hub = nullptr;  // cleared when that hub goes, so a cached one is always alive
// Only compared with the current scene, never followed. A different current scene makes Instance
// search again.
platform::Scene* g_hub_scene = nullptr;
}  // namespace

// Null when no scene is current or the scene holds no hub, so callers must check. A failed search
// leaves g_hub null, and the next call searches again; a hub that appears later is therefore still
// found.
CombatTextManage* CombatTextManage::Instance() {
  platform::Scene* scene = platform::Scene::Current();
  if (!scene) return nullptr;
  if (g_hub && g_hub_scene == scene) return g_hub;
  CombatTextManage* found = scene->Find<CombatTextManage>();
  g_hub = found;
  g_hub_scene = scene;
  return found;
}

// Only the cached hub clears the cache. Another hub that is destroyed later must not wipe the
// pointer to the one in use.
CombatTextManage::~CombatTextManage() {
  if (g_hub == this) g_hub = nullptr;
}

void CombatTextManage::Describe(platform::Describer<CombatTextManage>& d) {
  d.field("Damage", &CombatTextManage::Damage)
      .field("Damage_Spawn", &CombatTextManage::Damage_Spawn)
      .field("monsterSpawn", &CombatTextManage::monsterSpawn)
      .field("Drone_Damage", &CombatTextManage::Drone_Damage)
      .field("coin_spawn", &CombatTextManage::coin_spawn)
      .field("coin", &CombatTextManage::coin)
      .field("notification", &CombatTextManage::notification)
      .field("Notification", &CombatTextManage::Notification)
      .field("Notification_spawn", &CombatTextManage::Notification_spawn)
      .field("Drone1", &CombatTextManage::Drone1)
      .field("Drone2", &CombatTextManage::Drone2)
      .field("battle", &CombatTextManage::battle, "Battle")
      .field("strengthen", &CombatTextManage::strengthen, "Strengthen")
      .field("achievements", &CombatTextManage::achievements, "Achievements")
      .field("gotcha", &CombatTextManage::gotcha, "Gotcha")
      .field("Sound", &CombatTextManage::Sound)
      .field("BackGound", &CombatTextManage::BackGound)
      .field("Stone", &CombatTextManage::Stone)
      .field("rock", &CombatTextManage::rock)
      .field("Ton", &CombatTextManage::Ton)
      .field("Bomb", &CombatTextManage::Bomb)
      .field("zr", &CombatTextManage::zr)
      .field("srt", &CombatTextManage::srt)
      .field("Bzr", &CombatTextManage::Bzr)
      .field("m1", &CombatTextManage::m1)
      .field("m2", &CombatTextManage::m2)
      .field("m3", &CombatTextManage::m3)
      .field("m4", &CombatTextManage::m4)
      .field("m5", &CombatTextManage::m5)
      .field("m6", &CombatTextManage::m6)
      .field("m7", &CombatTextManage::m7)
      .field("m8", &CombatTextManage::m8)
      .field("ButtonClick", &CombatTextManage::ButtonClick)
      .field("GotchSound", &CombatTextManage::GotchSound)
      .field("launchBomb", &CombatTextManage::launchBomb)
      .field("ad", &CombatTextManage::ad, "Ad")
      .op("Notifications", &CombatTextManage::Notifications)
      .op("Button_click", &CombatTextManage::Button_click)
      .op("BombSound", &CombatTextManage::BombSound)
      .op("Gotch_Sound", &CombatTextManage::Gotch_Sound)
      .op("Launch_Bomb", &CombatTextManage::Launch_Bomb)
      .op("soundMute", &CombatTextManage::soundMute)
      .op("NOsoundMute", &CombatTextManage::NOsoundMute)
      .op("BackgroundMute", &CombatTextManage::BackgroundMute)
      .op("NOBackgroundMute", &CombatTextManage::NOBackgroundMute)
      .op("DamageText", &CombatTextManage::DamageText)
      .op("Drone_DamageText", &CombatTextManage::Drone_DamageText)
      .op("CoinStart", &CombatTextManage::CoinStart)
      .op("Boss", &CombatTextManage::Boss)
      .op("ReSpawn", &CombatTextManage::ReSpawn)
      .op("RE", &CombatTextManage::RE)
      .op("HideBattle", &CombatTextManage::HideBattle)
      .op("ReSpawn_monster", &CombatTextManage::ReSpawn_monster)
      .op("marks", &CombatTextManage::marks)
      .op("AutoClickAram", &CombatTextManage::AutoClickAram)
      .op("AutoClickAram2", &CombatTextManage::AutoClickAram2)
      .op("AutoClickLock", &CombatTextManage::AutoClickLock)
      .op("AutoClickUnLock", &CombatTextManage::AutoClickUnLock)
      .op("Watch_AD", &CombatTextManage::Watch_AD)
      .op("Dron", &CombatTextManage::Dron);
}

// --- Messages ---

void CombatTextManage::Notifications(const std::string& what) {
  if (!Notification) return (void)Missing("Notification", "Notifications");
  ::bombard::Notification* target = notification;
  // The leading :: is needed because the field Notification hides the class of that name here.
  // When the notification link is unset, the behaviour is taken from the template's root object.
  if (!target) target = Notification->root()->Get<::bombard::Notification>();
  // Written into the template first, so the copy carries it and earlier popups keep theirs.
  if (target) target->Text(what);
  scene().Place(*Notification, Notification_spawn);
}

void CombatTextManage::AutoClickAram() { Notifications("보스전/자동공격 시 몬스터 변경이 불가합니다."); }

void CombatTextManage::AutoClickAram2() { Notifications("자동공격/몬스터가 죽은 상태 시 몬스터 변경이 불가합니다."); }

// --- Sounds ---

platform::Channel CombatTextManage::EffectsChannel() const {
  // The two channel choices are independent, so they can meet. With Sound 1 and BackGound 1 both
  // give Music, and muting either one then silences both; with Sound 1 and BackGound 0 the
  // channels are swapped.
  return Sound == 1 ? platform::Channel::Music : platform::Channel::Effects;
}

platform::Channel CombatTextManage::MusicChannel() const {
  return BackGound == 0 ? platform::Channel::Effects : platform::Channel::Music;
}

void CombatTextManage::Play(const std::string& clip) {
  platform::Audio& audio = scene().audio();
  // Full volume for every play; a muted source stays silent all the same.
  audio.SetVolume(EffectsChannel(), 1);
  // An empty clip name plays nothing, though the volume has been set by then.
  if (!clip.empty()) audio.Play(EffectsChannel(), clip);
}

void CombatTextManage::Button_click() { Play(ButtonClick); }

void CombatTextManage::BombSound() {
  // The position in this list is the stored Bomb_Num, so the order must not change: 0 plays Stone,
  // 6 plays Bzr, 7 plays m1 and 14 plays m8. A new kind goes at the end.
  const std::string* clips[] = {&Stone, &rock, &Ton, &Bomb, &zr, &srt, &Bzr, &m1,
                                &m2,    &m3,   &m4,  &m5,   &m6, &m7,  &m8};
  const int32_t n = DataController::Instance().Bomb_Num();
  // The bound follows the list's length: with these 15 clips, a stored kind of -1 or 15 makes no
  // sound.
  if (n >= 0 && n < int32_t(std::size(clips))) Play(*clips[n]);
}

void CombatTextManage::Gotch_Sound() { Play(GotchSound); }

void CombatTextManage::Launch_Bomb() { Play(launchBomb); }

// The mute applies to a channel, not to a clip. NOsoundMute works out the channel afresh, so it
// undoes this mute only if Sound still selects the same one.
void CombatTextManage::soundMute() { scene().audio().SetMuted(EffectsChannel(), true); }

void CombatTextManage::NOsoundMute() { scene().audio().SetMuted(EffectsChannel(), false); }

void CombatTextManage::BackgroundMute() { scene().audio().SetMuted(MusicChannel(), true); }

void CombatTextManage::NOBackgroundMute() { scene().audio().SetMuted(MusicChannel(), false); }

// --- Field objects ---

void CombatTextManage::DamageText() {
  // Inside this class, Damage and Damage_Spawn mean the fields, which hide the behaviour classes
  // of the same names.
  if (!Damage) return (void)Missing("Damage", "DamageText");
  if (!Damage_Spawn) return (void)Missing("Damage_Spawn", "DamageText");
  scene().Place(*Damage, Damage_Spawn);
}

void CombatTextManage::Drone_DamageText() {
  // Drone hits have a template of their own but appear under the same Damage_Spawn as those of
  // DamageText.
  if (!Drone_Damage) return (void)Missing("Drone_Damage", "Drone_DamageText");
  if (!Damage_Spawn) return (void)Missing("Damage_Spawn", "Drone_DamageText");
  scene().Place(*Drone_Damage, Damage_Spawn);
}

void CombatTextManage::CoinStart() {
  if (!coin) return (void)Missing("coin", "CoinStart");
  if (!coin_spawn) return (void)Missing("coin_spawn", "CoinStart");
  scene().Place(*coin, coin_spawn);
}

void CombatTextManage::Boss() {
  // Without the stage director there is no field to bring a boss onto: nothing is started, so the
  // stored fight state is not left half set.
  if (!monsterSpawn) return (void)Missing("monsterSpawn", "Boss");
  // Cleared before the fight starts, because BossTimer reads this value every frame: a kDied or
  // kGaveUp left from earlier would end the new fight at once.
  DataController::Instance().Monster_die(MonsterDie::kNone);
  monsterSpawn->CallBoss();
  monsterSpawn->StartBossFight();
}

// BossTimer calls this when a fight is lost or given up, after it has set boss_Check back to
// kOrdinary.
void CombatTextManage::ReSpawn() {
  if (!monsterSpawn) return (void)Missing("monsterSpawn", "ReSpawn");
  monsterSpawn->ReSpawn_monster();
}

// BossTimer asks for this after a time-out but not after a give-up.
void CombatTextManage::RE() {
  if (!monsterSpawn) return (void)Missing("monsterSpawn", "RE");
  monsterSpawn->ShowBossCounter();
}

// BossTimer calls this however the fight ends: time-out, give-up or the boss's death.
void CombatTextManage::HideBattle() {
  if (!monsterSpawn) return (void)Missing("monsterSpawn", "HideBattle");
  monsterSpawn->UncoverControls();
}

void CombatTextManage::ReSpawn_monster() {
  // Unlike the stage director's operation of this name: no look at the field's mode, nothing cancelled.
  if (!monsterSpawn) return (void)Missing("monsterSpawn", "ReSpawn_monster");
  monsterSpawn->PlaceStageMonster();
}

// --- Screens ---

void CombatTextManage::marks() {
  // Each screen is checked separately, so one unset link does not keep the other screens from
  // their Marks call.
  if (battle) battle->Marks();
  else Missing("battle", "marks");
  if (strengthen) strengthen->Marks();
  else Missing("strengthen", "marks");
  if (achievements) achievements->Marks();
  else Missing("achievements", "marks");
  if (gotcha) gotcha->Marks();
  else Missing("gotcha", "marks");
}

void CombatTextManage::AutoClickLock() {
  if (!monsterSpawn) return (void)Missing("monsterSpawn", "AutoClickLock");
  monsterSpawn->LockForAutoAttack(true);
}

void CombatTextManage::AutoClickUnLock() {
  if (!monsterSpawn) return (void)Missing("monsterSpawn", "AutoClickUnLock");
  monsterSpawn->LockForAutoAttack(false);
}

void CombatTextManage::Watch_AD() {
  // An unset ad link is passed over without a call to Missing.
  if (ad) ad->OnBtnViewAdClicked();
}

void CombatTextManage::Dron() {
  DataController& dc = DataController::Instance();
  // Everything is hidden first, so a change of level never leaves the earlier drone showing.
  // Drone1 sets the length of the loop; entries of Drone2 beyond it are not touched.
  for (size_t i = 0; i < Drone1.size(); ++i) {
    SetShown(Drone1[i], false);
    if (i < Drone2.size()) SetShown(Drone2[i], false);
  }
  if (dc.Drone_Check() != 1) return;
  // A stored level outside the picture lists shows no drone rather than a wrong one.
  const int n = TableIndex(dc.Drone_Num(), int(Drone1.size()));
  if (n < 0) return;
  SetShown(Drone1[n], true);
  // Drone2 may be the shorter list: with 5 pictures in Drone1 and 3 in Drone2, index 4 shows the
  // Drone1 picture alone.
  if (size_t(n) < Drone2.size()) SetShown(Drone2[n], true);
}

// Lets code without a hub pointer ask for the click sound; when no hub is found, nothing happens.
void HubClick() {
  if (auto* hub = CombatTextManage::Instance()) hub->Button_click();
}

// Without a hub the text is dropped, not kept for later.
void HubNotify(const std::string& text) {
  if (auto* hub = CombatTextManage::Instance()) hub->Notifications(text);
}

}  // namespace bombard
