#pragma once
// The preview's on/off switch: a slider of 0 or 1 whose background sprite follows its value.
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace bombard {

class Demo_Option_SwitchBtn : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(Demo_Option_SwitchBtn)

  std::vector<std::string> changeImage;             // background: 0 off, 1 on
  platform::GameObject* m_Slider_BackImg = nullptr;  // the child "Back_Image"
  platform::GameObject* m_slider = nullptr;          // its own object, with the slider

  bool WantsFrame() const override { return false; }
  // Takes its own slider and the child "Back_Image".
  void Started() override;

  // The slider's value changed: logs it and shows the matching background.
  void OnSwitchBtn();
  // A tap on the switch: the slider goes to its other end (0 or 1), which is a value change.
  void Flip();
};

}  // namespace bombard
