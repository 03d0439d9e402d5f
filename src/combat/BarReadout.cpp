/*
 * Shows a slider's value on the object's label: each Frame reads the slider, has Text turn it into
 * whole seconds or a gold amount, and writes the label only when the text differs.
 */
#include "combat/BarReadout.h"

#include <algorithm>
#include <cmath>

#include "state/FormatGold.h"

namespace bombard {

void BarReadout::Describe(platform::Describer<BarReadout>& d) {
  d.field("bar", &BarReadout::bar);
  d.field("seconds", &BarReadout::seconds);
}

std::string BarReadout::Text(float value, bool seconds) {
  if (!std::isfinite(value)) value = 0;
  // Rounds up, so 0.2 shows as 1 and only zero or less shows as 0; the cap keeps the conversion to
  // int in range.
  if (seconds) return std::to_string(int(std::ceil(std::max(0.0f, std::min(value, 1e6f))))) + "초";
  std::string t = FormatGold(std::max(0.0f, value));
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t.empty() ? "0" : t;
}

void BarReadout::Frame() {
  if (!bar || !bar->slider || !object().label) return;
  std::string t = Text(bar->slider->value, seconds);
  if (t != object().label->text) object().label->text = std::move(t);
}

}  // namespace bombard
