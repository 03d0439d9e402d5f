#pragma once
// The buff screen: three timed buffs (kill gold x5, damage x5 with +4 on the critical multiplier,
// auto-attack), each started by a ticket or by a rewarded video that grants a ticket and spends it,
// and free crystals for a video followed by a 300-second cooldown. Running slots count down on their
// labels under a cover. Nothing of a running buff is stored but its effects; the cooldown is stored
// every second in Free and resumes at the next start.
#include <cstdint>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace bombard {

class BombSpawn;

class ADService : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(ADService)

  // Counter starts: gold and damage in seconds, auto-attack in steps of 0.1 s, the cooldown in seconds.
  static constexpr int32_t kBuffSeconds = 300;
  static constexpr int32_t kAutoSteps = 3000;
  static constexpr float kFreeSeconds = 300;

  BombSpawn* bombSpawn = nullptr;               // asked for one bomb every auto-attack step
  std::vector<int32_t> Timer;                   // countdown per buff: gold, damage, auto-attack
  std::vector<platform::GameObject*> Time1;     // per slot: ticket control label; slot 3 the cooldown
  std::vector<platform::GameObject*> Lock;      // per slot: the cover while it runs
  std::vector<platform::GameObject*> Time2;     // per buff: video control label
  platform::GameObject* window = nullptr;       // the buff screen
  std::vector<platform::GameObject*> Ticket;    // the three ticket counts

  bool WantsFrame() const override { return false; }
  // Sets the three counters to their starts.
  void Created() override;
  // Writes the ticket counts.
  void Shown() override;

  // Screen controls: click sound, then show / hide the screen.
  void Open();
  void Close();
  // Writes the three ticket counts. Any time.
  void Refresh();
  // Video controls: store the request code (1 gold, 2 damage, 3 auto, 4 crystals) and ask for a video.
  void ADGoldUP();
  void ADDamageUp();
  void ADAutoClick();
  void FreeDia();
  // Ticket controls (and the reward of a buff video): spend one ticket and start the buff. A buff
  // that already runs is refused and keeps its ticket.
  void TKGoldUP();
  void TKDamageUp();
  void TKAutoClick();
  // Starts or resumes the free-crystal cooldown from the stored Free (after the video, at start-up).
  void FreeClick();
  // Timed steps: one countdown step each.
  void TimerGold();
  void TimerDamage();
  void AutoBomb();
  void free();
  // The auto-attack's control while it runs: ends it early (no ticket back).
  void AutoClickDie();

  // Whether a slot's countdown is running (0 gold, 1 damage, 2 auto-attack, 3 cooldown).
  bool Running(int slot) const;

 private:
  int32_t& Counter(int i);
  void IdleLabels(int slot);
  void EndAuto();
  // Marks `slot` running, runs its first step at once and repeats it every `period`, cover shown.
  void StartCountdown(int slot, void (ADService::*step)(), const char* op, double period);
  bool running_[4] = {false, false, false, false};
};

}  // namespace bombard
