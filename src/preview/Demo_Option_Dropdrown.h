#pragma once
// The preview's option dropdown: a click opens its list and shows the "open" arrow sprite, a
// choice takes the option, closes the list and shows the "closed" arrow sprite again.
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace bombard {

class Demo_Option_Dropdrown : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(Demo_Option_Dropdrown)

  std::vector<std::string> ArrowImages;         // 0 closed, 1 open
  platform::GameObject* m_ArrowImage = nullptr;  // the child "Arrow"
  platform::GameObject* m_Dropdown = nullptr;    // its own object, with the dropdown

  bool WantsFrame() const override { return false; }
  // Takes the child "Arrow" and its own dropdown.
  void Started() override;

  // A pointer click on the dropdown: the open sprite; the option list opens.
  void OnPointerClick(int32_t data);
  // An option was chosen (its index): the closed sprite; the dropdown takes it and the list closes.
  void OnSelect(int32_t data);

 private:
  void Sprite(size_t i);
  platform::GameObject* List() const;
};

}  // namespace bombard
