#pragma once
// Small null-safe switches for the scene's controls: a reference the scene left empty (a screen not
// built) is skipped, so a missing control never stops the battle.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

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

// Tints an image.
inline void SetTint(platform::GameObject* o, platform::Color color) {
  if (o && o->image) o->image->color = color;
}

// Entry `i` of a list of controls, or null when the scene gave fewer (a short list is skipped).
inline platform::GameObject* ControlAt(const std::vector<platform::GameObject*>& list, int64_t i) {
  return i >= 0 && size_t(i) < list.size() ? list[size_t(i)] : nullptr;
}

// Enables or disables a button.
inline void SetButtonEnabled(platform::GameObject* o, bool enabled) {
  if (o && o->button) o->button->enabled = enabled;
}

// Draws every control among the children of `row` as available or not (their taps still fire).
inline void SetRowAvailable(platform::GameObject* row, bool available) {
  if (!row) return;
  for (platform::GameObject* c : row->children())
    if (c->button) c->button->unavailable = !available;
}

}  // namespace bombard
