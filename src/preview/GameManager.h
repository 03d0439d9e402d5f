#pragma once
// The animation preview: the arrow keys step through the figure's 26 animations (up to
// `EffectID`), two labels name the playing one, and each animation event places its effect at
// its anchor on the figure, gone after 1 s or at the next arrow press.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"

namespace bombard {

class Animator;

class GameManager : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(GameManager)

  static constexpr int kAnimations = 26;
  static constexpr int kEffects = 25;

  static GameManager* Gm;                       // the one in use, set when it is created
  int32_t EffectID = 23;                        // the highest id the arrow keys reach
  int32_t CurrentID = 1;                        // the selected animation, 1 to EffectID
  Animator* m_Anim = nullptr;                   // on the child "model", found at start-up
  platform::GameObject* Text_Anim = nullptr;    // the playing animation's effect name
  platform::GameObject* Text_Count = nullptr;   // CurrentID followed by "/26"
  std::vector<platform::GameObject*> UI_Image_Arrow;  // 0 left, 1 right
  int32_t AnimID = 0;                           // the id whose animation was last started
  std::vector<platform::Template*> EffectTemplateGroup;  // one per event, as the event table
  std::vector<platform::GameObject*> EffectPosGroup;     // where each effect is placed
  std::vector<platform::GameObject*> EffectTmpList;      // effects placed since the last arrow press

  ~GameManager() override;
  void Created() override;
  // Takes the model's animation controller.
  void Started() override;
  // The arrow keys: step the selection, tint the arrow, reset the tints, start the animation.
  void Frame() override;

  // Places a copy of `effect` as a child of `Pos` at (0, 0, -10), removed after 1 s.
  void CreateEffect(platform::Template* effect, platform::GameObject* Pos);
  // Removes the effects still on screen.
  void InitEffect();
  // Places effect `i` of the event table, attached or free as the table says.
  void PlaceEffect(int i);
  // The name of event `i` (0 to 24) and whether its effect is placed free.
  static const char* EventName(int i);
  static bool EventFree(int i);
  // The label and state of animation `id` (1 to 26).
  static const char* AnimLabel(int id);
  static const char* AnimState(int id);

  template <int I>
  void Event() {
    PlaceEffect(I);
  }

 private:
  void InitColor();
  void ChangeAnim();
  void ShowCount();
  void Tint(size_t arrow, uint8_t level);
  void Keep(platform::GameObject* effect);
  void Prune();
  std::vector<uint64_t> placed_;  // ids of EffectTmpList's objects, which may be gone already
};

}  // namespace bombard
