#pragma once
// A monster on the field, ordinary or boss: hit points from the stage tables, damage from bomb and
// drone-bullet contacts, a hit picture after each bomb hit, death with an effect and a coin roll,
// and leaving when the combat state asks (stage change, end of a boss fight, boss called).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"

namespace bombard {

class Monster : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(Monster)

  platform::GameObject* Hp_Bar = nullptr;   // slider: max = full hit points, value = left (min 0)
  platform::Template* DieEffect = nullptr;  // placed where the monster died
  platform::GameObject* Hit = nullptr;      // hit picture, shown instead of the sprite after a bomb hit
  int32_t count = 0;                        // seconds since the last bomb hit
  // Full hit points by stage: ordinary monsters, bosses.
  std::vector<float> MonsterHp;
  std::vector<float> BossHp;

  // Sets the hit points and starts the one-second hit counter.
  void Created() override;
  // Hit picture, then leaving on Monster_die kLeave or kBossCalled.
  void Frame() override;
  // Damage from a "bomb" or a "bullet".
  void Contact(const std::string& other_tag) override;

  // Full hit points for the current stage or boss; an ordinary monster also sets the kills needed.
  void monster_HP();
  // Timed, every second.
  void HitCount();
  // Leaves if Monster_die is kLeave (no caller in the game).
  void MosterRe();

  // Damage of one bomb hit from the stored stats and multiplier `m`, before rounding. Any time.
  static float BombDamage(float m);
  // Damage of one drone bullet hit from the stored stats and the stored drone roll, before
  // rounding; `critical` (when given) says whether the roll made it a critical hit. Any time.
  static float DroneDamage(bool* critical = nullptr);
  // The leave signals of a monster's frame (ordinary, boss or dungeon): Monster_die 2 removes it,
  // 4 removes it and calls the boss; either is then cleared.
  static void LeaveOnSignal(platform::GameObject& monster);

 private:
  void LowerHp(float damage);
  void DeathCheck();
  // Removes every monster placed before this one; true when there was one.
  bool SendOlderMonstersAway();
};

}  // namespace bombard
