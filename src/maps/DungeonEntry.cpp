#include "maps/DungeonEntry.h"

#include <cmath>

#include "combat/CombatTextManage.h"
#include "combat/ControlSwitch.h"
#include "combat/MonsterSpawn.h"
#include "maps/Battle.h"
#include "maps/Dungeon.h"
#include "maps/DungeonMonster.h"
#include "platform/engine/Scene.h"
#include "shell/UIManager.h"
#include "state/DataController.h"
#include "state/FormatGold.h"
#include "state/GeneralText.h"
#include "state/Rounding.h"
#include "state/Signals.h"

namespace bombard {

void DungeonEntry::Describe(platform::Describer<DungeonEntry>& d) {
  d.field("DungeonScreen", &DungeonEntry::DungeonScreen)
      .field("Menu", &DungeonEntry::Menu)
      .field("uIManager", &DungeonEntry::uIManager)
      .field("monsterSpawn", &DungeonEntry::monsterSpawn)
      .field("Result", &DungeonEntry::Result)
      .field("ResultDamage", &DungeonEntry::ResultDamage)
      .field("ResultWorth", &DungeonEntry::ResultWorth)
      .field("ResultReward", &DungeonEntry::ResultReward)
      .field("ResultIcon", &DungeonEntry::ResultIcon)
      .field("RewardKind", &DungeonEntry::RewardKind)
      .field("RewardRate", &DungeonEntry::RewardRate)
      .field("RewardCap", &DungeonEntry::RewardCap)
      .field("MonsterHp", &DungeonEntry::MonsterHp)
      .field("KillGold", &DungeonEntry::KillGold)
      .field("Paid", &DungeonEntry::Paid)
      .op("Open", &DungeonEntry::Open)
      .op("Close", &DungeonEntry::Close)
      .op("Finish", &DungeonEntry::Finish)
      .op("ResultClose", &DungeonEntry::ResultClose);
}

float DungeonEntry::RewardAmount(const std::string& kind, float rate, float cap, float damage, float hp, float kill_gold) {
  if (!(hp > 0) || !(damage > 0) || !(rate > 0)) return 0;
  // Gold pays whole monsters' worth, as their kills would; the other kinds count the part of a
  // monster too, so a run just short of a whole monster of a map newly opened still earns its share.
  if (kind == "Gold") return RoundHalfEven(std::floor(damage / hp) * kill_gold * rate);
  float amount = std::floor(damage / hp * rate);
  if (cap > 0 && amount > cap) amount = cap;
  return std::isfinite(amount) ? amount : 0;
}

// Drone_Defense has no test of its own here or in KindName; it takes the last return, as would an
// unlisted kind.
const char* DungeonEntry::KindPicture(const std::string& kind) {
  if (kind == "Gold") return "Gold";
  if (kind == "Coin") return "Coin";
  if (kind == "Cash") return "Crystal";
  return "Ticket";
}

const char* DungeonEntry::KindName(const std::string& kind) {
  if (kind == "Gold") return "골드";
  if (kind == "Coin") return "녹슨 동전";
  if (kind == "Cash") return "크리스탈";
  return "방어권";
}

void DungeonEntry::Pay(const std::string& kind, float amount) {
  DataController& dc = DataController::Instance();
  if (amount <= 0) return;
  if (kind == "Gold") dc.Gold(dc.Gold() + amount);
  else if (kind == "Coin") dc.Coin(dc.Coin() + amount);
  else if (kind == "Cash") dc.Cash(dc.Cash() + amount);
  else if (kind == "Drone_Defense") dc.Drone_Defense(dc.Drone_Defense() + amount);
}

// The refusals come before the menus close and the respawn is cancelled, so a refused call leaves
// the field and the menus as they were.
void DungeonEntry::Open() {
  DataController& dc = DataController::Instance();
  CombatTextManage* hub = CombatTextManage::Instance();
  if (hub) hub->Button_click();
  if (scene().Find<Dungeon>() || !DungeonScreen) return;
  // A boss fight keeps its field; a kill being paid this frame keeps its signal.
  if (dc.boss_Check() != BossCheck::kOrdinary) {
    HubNotify(Dungeon::kNoEntryInBossFight);
    return;
  }
  if (dc.Monster_die() != MonsterDie::kNone) return;
  if (uIManager) uIManager->MainMenuClose();
  // A monster due after a kill would walk into the dungeon.
  if (monsterSpawn) scene().calls().Cancel(monsterSpawn, "ReSpawn_monster");
  // Read before the screen is placed, so the answer describes the field alone.
  const bool field_monster = scene().HasTag("monster");
  platform::GameObject* placed = scene().Place(*DungeonScreen, Menu);
  open_ = placed ? placed->Get<Dungeon>() : nullptr;
  // With nobody on the field the leave signal would wait for the next monster to come, and send
  // the dungeon monster away instead.
  if (!field_monster) dc.Monster_die(MonsterDie::kNone);
}

void DungeonEntry::Frame() {
  Dungeon* open = open_.Get(scene());
  if (!open || open->object().removed()) {
    open_ = nullptr;
    return;
  }
  if (DataController::Instance().boss_Check() == BossCheck::kDungeon || !uIManager) return;
  // The menu screens open beneath the dungeon screen, where the player could not see them.
  for (platform::GameObject* panel : uIManager->MainMenu)
    if (panel && panel->visible()) {
      Leave();
      return;
    }
}

void DungeonEntry::Close() {
  if (CombatTextManage* hub = CombatTextManage::Instance()) hub->Button_click();
  Leave();
}

void DungeonEntry::Leave() {
  // Looks the screen up in the scene instead of using open_, so a screen that Open did not place
  // is found too.
  Dungeon* dungeon = scene().Find<Dungeon>();
  if (!dungeon || DataController::Instance().boss_Check() == BossCheck::kDungeon) return;
  scene().Remove(&dungeon->object());
  if (monsterSpawn) monsterSpawn->ReSpawn_monster();
}

void DungeonEntry::Finish() {
  DataController& dc = DataController::Instance();
  if (dc.boss_Check() != BossCheck::kDungeon) return;
  Dungeon* dungeon = scene().Find<Dungeon>();
  const float damage = dc.Dungeon_Damage();
  const int m = dungeon ? dungeon->MonsterNum : 0;
  // A run is valued by the newest open map, whichever map the player stands on: picking map 0
  // before entering pays what the newest map pays.
  int stage = Battle::LastOpen(dc.boss_Clear(), int(std::min(MonsterHp.size(), KillGold.size())));
  if (stage < 0) stage = 0;
  const float hp = stage < int(MonsterHp.size()) ? MonsterHp[stage] : 0;
  const float gold = stage < int(KillGold.size()) ? KillGold[stage] : 0;

  // Paid at once, each reward stored the moment it is added.
  Paid.assign(kRewards, 0);
  for (int k = 0; k < kRewards; ++k) {
    const size_t row = size_t(m) * kRewards + k;
    if (m < 0 || row >= RewardKind.size() || row >= RewardRate.size()) continue;
    const float cap = row < RewardCap.size() ? RewardCap[row] : 0;
    Paid[k] = RewardAmount(RewardKind[row], RewardRate[row], cap, damage, hp, gold);
    Pay(RewardKind[row], Paid[k]);
    SetLabelText(ControlAt(ResultReward, k), std::string(KindName(RewardKind[row])) + " +" + FormatGold(Paid[k]));
    if (platform::GameObject* icon = ControlAt(ResultIcon, k); icon && icon->image) icon->image->picture = KindPicture(RewardKind[row]);
  }
  SetLabelText(ResultDamage, "총 피해 " + FormatGold(damage));
  SetLabelText(ResultWorth, "몬스터 " + FormatGold(hp > 0 ? std::floor(damage / hp) : 0) + "마리 분량");
  SetShown(Result, true);

  for (platform::Behaviour* b : scene().FindAll(platform::TypeOf<DungeonMonster>())) scene().Remove(&b->object());
  if (dungeon) {
    dungeon->EndDungeon();
  } else {
    dc.boss_Check(BossCheck::kOrdinary);
    dc.Dungeon_Damage(0);
  }
  if (monsterSpawn) monsterSpawn->ReSpawn_monster();
}

void DungeonEntry::ResultClose() {
  if (CombatTextManage* hub = CombatTextManage::Instance()) hub->Button_click();
  SetShown(Result, false);
}

}  // namespace bombard
