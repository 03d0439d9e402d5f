#pragma once
// The draw screen: crystals and rusty coins become random bombs, airplanes and relics. One-item and
// eleven-item result windows, a retry of the last kind of draw, the odds window, and the badge on
// its menu entry while the cheapest draw is affordable. The relic draws are in RelicDraw.cpp.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/AnimationPlayer.h"
#include "combat/Screens.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Random.h"
#include "platform/engine/GameObject.h"

namespace bombard {

class DrawTable;

class Gotcha : public BadgeScreen {
 public:
  BOMBARD_BEHAVIOUR(Gotcha)

  // Kinds of draw as `retryCount` keeps them.
  enum Kind : int32_t {
    kBomb1 = 0, kBomb11 = 1, kAirplane1 = 2, kAirplane11 = 3, kRelic1 = 4,
    kBombCoin20000 = 5, kAirplaneCoin5000 = 6, kBombCoin5000 = 7, kBombCoin100 = 8, kAirplaneCoin100 = 9,
  };
  static constexpr int32_t kRelics = 24;
  static constexpr float kRelicCap = 20;
  static constexpr int32_t kSlots = 11;

  platform::GameObject* Gotcha_Window = nullptr;
  platform::GameObject* Bomb_1_Choice_window = nullptr;
  platform::GameObject* Bomb_10_Choice_window = nullptr;
  std::vector<platform::GameObject*> BombIcon;
  platform::GameObject* bomb_Level = nullptr;
  std::vector<platform::GameObject*> bomb10_Level;
  platform::GameObject* RelicIcon = nullptr;
  std::vector<std::string> RelicNameIndex;
  platform::GameObject* AirplaneIcon = nullptr;
  std::vector<std::string> AirplaneNameIndex;
  std::vector<std::string> AirplaneAbliIndex;
  std::vector<std::string> AirplaneAbliIndex2;
  platform::GameObject* AirplaneAbli = nullptr;
  int32_t ItemNum = 0;
  platform::GameObject* BombName = nullptr;
  std::vector<std::string> BombNameIndex;
  platform::GameObject* BombAbli = nullptr;
  std::vector<std::string> BombAbliIndex;
  std::vector<platform::GameObject*> BombIcon10;
  std::vector<platform::GameObject*> Bomb10Name;
  std::vector<platform::GameObject*> Bomb10Abli;
  std::vector<platform::GameObject*> Airplane10Abli;
  platform::AnimationPlayer* anim = nullptr;
  int32_t retryCount = 0;
  platform::GameObject* Button_10 = nullptr;
  platform::GameObject* RelicButton = nullptr;
  platform::GameObject* RelicbuyButton = nullptr;
  std::vector<platform::GameObject*> CoinIcon;
  platform::GameObject* Price1 = nullptr;
  std::vector<float> price;
  platform::GameObject* Mark = nullptr;
  platform::GameObject* Probabilitywindow = nullptr;
  int32_t soundcount = 0;
  platform::GameObject* MainTitle = nullptr;
  platform::GameObject* MainTitle10 = nullptr;
  std::vector<std::string> MainTitle_Index;
  int32_t buyCoin = 0;

  // The odds tables, the relic steps and the one-item flourish: content of ours behind the draws.
  DrawTable* probabilityTable = nullptr;
  DrawTable* probability20000Table = nullptr;
  DrawTable* probability5000Table = nullptr;
  DrawTable* AirPlaneprobabilityTable = nullptr;
  DrawTable* Airprobability5000Table = nullptr;
  DrawTable* RelicTable = nullptr;
  std::vector<std::string> RelicMultiplier;  // the own multiplier of each relic, by key name
  std::vector<float> RelicStep;              // and its own step per copy
  platform::AnimationPlayer* Flourish = nullptr;

  bool WantsFrame() const override { return false; }
  // Offers the relic draw only while some relic is below 20 copies.
  void Shown() override;

  // One bomb / one airplane, paid as `buyCoin` says (0 crystals, else a coin draw).
  void Bomb_1_Choice();
  void AirPlane_1_Choice();
  // Eleven bombs / airplanes for crystals, revealed after 2 s.
  void Bomb_10_Choice();
  void Airplane_10_Choice();
  // Coin draws, `what` 0..4: 20000-coin bomb, 5000-coin airplane, 5000-coin bomb, 100-coin bomb,
  // 100-coin airplane.
  void BuyCoin(int32_t what);
  // Repeats the kind of draw in `retryCount`.
  void retry();
  // Timed: reveals the eleven slots / plays one draw sound of an eleven-draw.
  void AfterAnim();
  void GotchaSound();
  // Hides every bomb picture of the one-item window.
  void IconDie();
  // Each sets `ItemNum` from one random whole number.
  void probability();
  void probability20000();
  void probability5000();
  void AirPlaneprobability();
  void Airprobability5000();
  // Hides both result windows / the draw screen.
  void Exit();
  void Gotcha_Exit();
  // 0 shows the odds window, 1 hides it.
  void ProbabilityWindow(int32_t what);
  // Every frame from the hub: the badge is lit while 100 rusty coins or 15 crystals are at hand.
  void Marks() override;
  // One paid relic draw; a relic at 20 copies is drawn again at no cost.
  void Relic_1_Choice();
  // Picks the relic into `ItemNum` and raises its multipliers when it is below 20 copies.
  void RelicProbability();

  // Whether every relic holds 20 copies.
  static bool AllRelicsFull();

 private:
  struct OneItem {
    bool airplane;
    Kind kind;
    float cost;     // in the currency below
    bool crystals;  // else rusty coins
    const char* retry_label;
    DrawTable* table;
  };
  bool OneItemFor(bool airplane, OneItem* out) const;
  void DrawOne(bool airplane);
  void DrawEleven(bool airplane);
  bool RelicAttempt(bool* full);
  void HideRelicControls();
  float Price(size_t i) const { return i < price.size() ? price[i] : 0; }
  std::string Title(size_t i) const { return i < MainTitle_Index.size() ? MainTitle_Index[i] : std::string(); }
  void Pick(DrawTable* table, platform::Random::Stream stream);
  static platform::Random::Stream StreamOf(bool airplane, bool crystals = true);
};

}  // namespace bombard
