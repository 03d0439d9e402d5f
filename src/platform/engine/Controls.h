#pragma once
// On-screen controls. They hold state only; the front end draws them and routes input to them.
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/Math.h"

namespace bombard::platform {

class Behaviour;
struct OpInfo;

// An argument of a public operation: none, a 32-bit integer, a number or a text.
using Arg = std::variant<std::monostate, int32_t, float, std::string>;

// A control event bound to a public operation of a behaviour, with its fixed argument.
struct ControlBinding {
  Behaviour* target = nullptr;
  const OpInfo* op = nullptr;
  Arg arg;
};

// A picture: a sprite display or a UI image. `enabled` switches the drawing off without hiding the
// object (and its children).
struct Image {
  std::string picture;  // picture name in the game's resources; empty draws a plain rectangle
  Color color = Color::White();
  float fill = 1;  // 0 to 1, clamped on every write
  bool enabled = true;
  bool fill_horizontal = true;
  // A badge (a "something new" mark on a control): not drawn while a picture drawn after it lies
  // over its centre (a lock cover, a window), so it never shows through what covers its control.
  bool badge = false;
  void SetFill(float f) { fill = f < 0 ? 0 : (f > 1 ? 1 : f); }
};

// A text label. The text may carry colour markup: <color=#rrggbb>...</color>.
struct Label {
  std::string text;
  Color color = Color::White();
  float font_size = 32;
  int align = 0;  // -1 left, 0 centre, 1 right
  bool outline = false;  // drawn with a dark rim, so it reads on any backdrop
  // A rising number (damage): drawn moved clear of the other rising numbers it would cover, and
  // fainter when many rise at once. Drawing only: the object's place and text are its own.
  bool rising = false;
};

// A slider or progress bar: the value is held within [min, max] on every write.
struct Slider {
  float min = 0, max = 1, value = 1;
  void SetValue(float v) { value = v < min ? min : (v > max ? max : v); }
  void SetMax(float m) { max = m; SetValue(value); }
  void SetMin(float m) { min = m; SetValue(value); }
};

// A button: taps, presses and releases fire its bindings while it is enabled.
struct Button {
  bool enabled = true;
  // Drawn as unavailable while it still fires: for a control whose operation refuses and says why.
  bool unavailable = false;
  std::vector<ControlBinding> on_tap, on_press, on_release;
};

// A text input field. The front end edits `text` (at most `limit` characters, 0: no limit) and
// fires `on_submit` when the player presses Enter in it, `on_end_edit` when the edit ends.
struct InputField {
  std::string text;
  std::string placeholder;
  std::vector<ControlBinding> on_end_edit;
  int32_t limit = 0;
  std::vector<ControlBinding> on_submit;
};

struct Dropdown {
  std::vector<std::string> options;
  int32_t value = 0;
  std::vector<ControlBinding> on_change;
};

}  // namespace bombard::platform
