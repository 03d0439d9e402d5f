#pragma once
// The settings screen: the sound-effect and music switches (not stored: every load of the game
// scene starts with both on), the coupon codes the player types in (each redeemed once per
// player), and the community page.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace bombard {

class Setting : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(Setting)

  std::vector<platform::GameObject*> SoundText;  // 0: the effects switch's label, 1: the music switch's
  int32_t count1 = 0;                            // 1 while the sound effects are muted
  int32_t count2 = 0;                            // 1 while the music is muted
  // The codes, from the operator's settings; an empty code is switched off.
  std::string coupon1, coupon2, coupon3, coupon4;
  std::string string_1;                          // the text last submitted
  platform::GameObject* inputField = nullptr;    // where the player types a code

  // Takes the coupon codes from the operator's settings.
  void Created() override;
  bool WantsFrame() const override { return false; }

  // The effects switch: mutes or unmutes the effects; the label names the next press's action.
  void EffectSound();
  // The music switch, likewise for the music.
  void BackGroundSound();
  // Redeems the typed code: each unredeemed coupon whose code is exactly the text pays once.
  void couponOK();
  // Opens the community page in the browser.
  void MyCafe();
};

}  // namespace bombard
