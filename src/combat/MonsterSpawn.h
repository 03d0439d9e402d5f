#pragma once
// The stage director: places the stage's monster, pays kill and boss rewards, counts kills towards
// the boss, runs the boss call and give-up, sets the backdrop and counts play time.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"

namespace bombard {

class EquipmentScreen;
class Damage_Spawn;

class MonsterSpawn : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(MonsterSpawn)

  std::vector<platform::Template*> monster;       // ordinary monster by stage
  std::vector<platform::Template*> Boss_monster;  // boss by stage
  platform::GameObject* monster_Spawn = nullptr;  // parent of monster copies
  platform::GameObject* BossTimer_spawn = nullptr;
  platform::Template* BossTimer = nullptr;        // the 30-second boss timer
  platform::GameObject* Bosstext = nullptr;       // "7/20" or a red "Boss"
  platform::GameObject* BossButton = nullptr;
  platform::GameObject* BossGiveUp = nullptr;
  platform::GameObject* GiveUpText = nullptr;
  platform::GameObject* Backgroud = nullptr;      // the backdrop picture
  std::vector<platform::GameObject*> Groud;       // ground of each band of ten stages
  EquipmentScreen* airplane = nullptr;            // equipment screen, refreshed at start-up
  Damage_Spawn* damage_Spawn = nullptr;           // damage-number anchor, moved for each monster
  platform::GameObject* HideBattle = nullptr;
  platform::GameObject* HideAutoClick = nullptr;
  platform::GameObject* lockBoss = nullptr;       // covers the boss control for 0.501 s after a kill
  platform::GameObject* lockBoss2 = nullptr;
  platform::GameObject* Result = nullptr;         // boss result panel
  platform::GameObject* bosang = nullptr;         // reward figure on the result panel
  float bosnagIndex = 0;                          // gold of the last boss win; not stored
  std::vector<platform::GameObject*> monsterButton;  // disabled for 0.501 s after a kill
  std::vector<std::string> arrDecimal;            // amount units, filled when created
  // Stage tables (row = stage): kill gold, boss gold, backdrop picture.
  std::vector<float> KillGold;
  std::vector<float> BossGold;
  std::vector<std::string> Backdrop;

  // Start-up: refreshes equipment, sets up a new game or resumes, places the monster, starts PlayTime.
  void Created() override;
  // Pays a reported death (Monster_die kDied) and updates the boss counter.
  void Frame() override;

  // Timed, every second: one more second of play time.
  void PlayTime();
  // Places the stage's ordinary monster unless a boss fight runs; cancels a scheduled respawn.
  void ReSpawn_monster();
  // Places the boss of Boss_Monster_Num and cancels every timed call of this object.
  void ReSpawn_Boss_monster();
  // Timed, 0.501 s after a kill: lifts the short lock.
  void lockMonster();
  // Result panel's close control.
  void Result_button(int32_t what);
  // Call-boss control: clears the field (or brings the boss at once) and covers the controls.
  void Boss();
  // Timed, 0.3 s after a boss call: bombs fall normally again.
  void Delay();
  // Puts the boss on the field without timer or control changes.
  void CallBoss();
  // Give-up control: ends the boss fight through the timer; the ordinary monster returns.
  void Boss_GiveUp();
  // Tells the player this cannot be used during a boss fight.
  void HideBossNotification();
  // Backdrop and ground of the current stage's band; an unknown stage changes nothing.
  void BackGround();
  // Hides all four grounds.
  void Ground_die();
  // Result panel's video control: asks for a video that repeats the boss reward.
  void Ad();
  // An amount as the result panel shows it. Any time.
  std::string FormatGold(float gold) const;

  // For the combat hub, which switches the stage's controls through these.
  // Places the ordinary monster of Monster_Num and moves the anchor, whatever the field's mode.
  void PlaceStageMonster();
  // After CallBoss: places the 30-second timer, shows the give-up control and text instead of the
  // call control and the counter, and moves the anchor to the boss's offset.
  void StartBossFight();
  // The kill counter shown again instead of the give-up text.
  void ShowBossCounter();
  // Lifts the covers over the stage controls and the auto-attack control.
  void UncoverControls();
  // Covers (or uncovers) the stage controls and the boss control while auto-attack runs.
  void LockForAutoAttack(bool locked);

 private:
  void PlaceMonster(const std::vector<platform::Template*>& list, float stage);
  void MoveAnchor();
};

}  // namespace bombard
