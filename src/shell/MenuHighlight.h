#pragma once
// The menu bar says which panel is open: each entry's mark is shown while its panel is shown, and
// hidden otherwise, whoever opened or closed the panel (a menu entry, a screen's own close control,
// the map screen's sub-panels). Display only: nothing is stored and no menu operation changes.
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace bombard {

class MenuHighlight : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(MenuHighlight)

  std::vector<platform::GameObject*> Panels;  // the panels the entries open
  std::vector<platform::GameObject*> Marks;   // per panel, the mark on its entry

  // Every frame: each mark follows its panel.
  void Frame() override;
};

}  // namespace bombard
