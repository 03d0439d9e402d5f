/*
 * Polls each panel's visibility and copies it to the mark at the same index, calling SetShown only
 * where the mark's own active flag differs.
 */
#include "shell/MenuHighlight.h"

#include "combat/ControlSwitch.h"

namespace bombard {

void MenuHighlight::Describe(platform::Describer<MenuHighlight>& d) {
  d.field("Panels", &MenuHighlight::Panels).required().field("Marks", &MenuHighlight::Marks).required().same_length_as("Panels");
}

void MenuHighlight::Frame() {
  for (size_t i = 0; i < Panels.size() && i < Marks.size(); ++i) {
    const bool open = Panels[i]->visible();
    if (Marks[i]->active_self() != open) SetShown(Marks[i], open);
  }
}

}  // namespace bombard
