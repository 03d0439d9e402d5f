#pragma once
// Small null-safe switches for the scene's controls: a reference the scene left empty (a screen not
// built) is skipped, so a missing control never stops the battle.
#include <string>

#include "platform/GameObject.h"
#include "platform/Math.h"

namespace bombard {

// Shows or hides `o`.
inline void SetShown(platform::GameObject* o, bool shown) {
  if (o) o->SetActive(shown);
}

// Writes a label's text (and colour, when given).
inline void SetLabelText(platform::GameObject* o, const std::string& text) {
  if (o && o->label) o->label->text = text;
}
inline void SetLabelText(platform::GameObject* o, const std::string& text, platform::Color color) {
  if (o && o->label) {
    o->label->text = text;
    o->label->color = color;
  }
}

// Enables or disables a button.
inline void SetButtonEnabled(platform::GameObject* o, bool enabled) {
  if (o && o->button) o->button->enabled = enabled;
}

}  // namespace bombard
