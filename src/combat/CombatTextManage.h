#pragma once
// The combat hub: the one object every other object of the battle scene reaches without a reference
// of its own. It shows the message popup, plays the effect sounds, places damage numbers and dropped
// coins, brings in a boss with its timer, switches a few of the stage director's controls, shows the
// drone pictures and refreshes the screens' badges. It keeps no game state.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/Audio.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"

namespace bombard {

class BadgeScreen;
class MonsterSpawn;
class Notification;
class VideoOffer;

class CombatTextManage : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(CombatTextManage)
  CombatTextManage() = default;
  CombatTextManage(const CombatTextManage&) = default;
  ~CombatTextManage() override;

  // The hub of the current scene (cached until its object is gone), or null when the scene has none.
  // It never creates one. Any time during play.
  static CombatTextManage* Instance();

  platform::Template* Damage = nullptr;             // floating number of a bomb hit
  platform::GameObject* Damage_Spawn = nullptr;     // the damage-number anchor
  MonsterSpawn* monsterSpawn = nullptr;             // the stage director whose controls the hub switches
  platform::Template* Drone_Damage = nullptr;       // floating number of a drone bullet hit
  platform::GameObject* coin_spawn = nullptr;       // parent of dropped coins
  platform::Template* coin = nullptr;               // a dropped rusty coin
  // The popup behaviour on the popup template; the message is written into it before each copy.
  // When the scene leaves it unset, the one on the root of `Notification` is used.
  ::bombard::Notification* notification = nullptr;
  platform::Template* Notification = nullptr;       // the popup
  platform::GameObject* Notification_spawn = nullptr;
  std::vector<platform::GameObject*> Drone1, Drone2;  // two pictures per drone level, by Drone_Num
  BadgeScreen* battle = nullptr;                    // map screen, a Battle (badge)
  BadgeScreen* strengthen = nullptr;                // upgrade screen, a Strengthen (badge)
  BadgeScreen* achievements = nullptr;              // mission screen, an Achievements (badge)
  BadgeScreen* gotcha = nullptr;                    // draw screen, a Gotcha (badge)
  // The engine's sound channel each source stands for: 0 effects, 1 music.
  int32_t Sound = 0;
  int32_t BackGound = 1;
  // Clip names; the impact sound of each bomb kind, then click, draw and launch.
  std::string Stone = "Stone", rock = "rock", Ton = "Ton", Bomb = "Bomb", zr = "zr", srt = "srt",
              Bzr = "Bzr", m1 = "m1", m2 = "m2", m3 = "m3", m4 = "m4", m5 = "m5", m6 = "m6", m7 = "m7",
              m8 = "m8";
  std::string ButtonClick = "ButtonClick";
  std::string GotchSound = "GotchSound";
  std::string launchBomb = "launchBomb";
  VideoOffer* ad = nullptr;                         // the rewarded-video flow, an Ad

  bool WantsFrame() const override { return false; }

  // Shows `what` in a new popup that removes itself after 2 s; earlier popups keep their text.
  void Notifications(const std::string& what);
  // Sounds, each played once on the effects source at full volume (silent while muted).
  void Button_click();
  // The impact sound of the equipped bomb (Bomb_Num 0..14); any other value plays nothing.
  void BombSound();
  void Gotch_Sound();
  void Launch_Bomb();
  // Mute and unmute the effects source / the music source.
  void soundMute();
  void NOsoundMute();
  void BackgroundMute();
  void NOBackgroundMute();
  // Places a bomb-hit / drone-hit damage number under the anchor. Right after the hit.
  void DamageText();
  void Drone_DamageText();
  // Places a rusty-coin pickup under coin_spawn.
  void CoinStart();
  // Brings in the boss of the current stage with its 30-second timer and switches the boss controls.
  void Boss();
  // The stage director's respawn (skipped during a boss fight, cancels a scheduled one).
  void ReSpawn();
  // Shows the kill counter again in place of the give-up text.
  void RE();
  // Hides the two overlays that cover the controls during a boss fight.
  void HideBattle();
  // Places the stage's ordinary monster at once, whatever the field mode, and moves the anchor.
  void ReSpawn_monster();
  // Every frame: lets the map, upgrade and draw screens update their badges.
  void marks();
  // Tells the player why the stage cannot be changed now.
  void AutoClickAram();
  void AutoClickAram2();
  // Covers / uncovers the map and boss controls while auto-attack runs.
  void AutoClickLock();
  void AutoClickUnLock();
  // Asks the rewarded-video flow for a video (the request code is already in Ad_Num).
  void Watch_AD();
  // Shows the two pictures of the owned drone's level, or hides every drone picture.
  void Dron();

 private:
  void Play(const std::string& clip);
  platform::Channel EffectsChannel() const;
  platform::Channel MusicChannel() const;
};

// The click sound and a message popup through the scene's hub; a scene without one stays silent.
void HubClick();
void HubNotify(const std::string& text);

}  // namespace bombard
