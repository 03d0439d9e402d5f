/*
 * Keeps a switch's background sprite matched to its slider: Flip moves the slider to an end, then
 * calls OnSwitchBtn, which reads the value back and picks the sprite.
 */
#include "preview/Demo_Option_SwitchBtn.h"

#include <sstream>

#include "platform/services/AppServices.h"
#include "platform/engine/Scene.h"

namespace bombard {

void Demo_Option_SwitchBtn::Describe(platform::Describer<Demo_Option_SwitchBtn>& d) {
  d.field("changeImage", &Demo_Option_SwitchBtn::changeImage)
      .field("m_Slider_BackImg", &Demo_Option_SwitchBtn::m_Slider_BackImg)
      .field("m_slider", &Demo_Option_SwitchBtn::m_slider)
      .op("OnSwitchBtn", &Demo_Option_SwitchBtn::OnSwitchBtn)
      .op("Flip", &Demo_Option_SwitchBtn::Flip);
}

void Demo_Option_SwitchBtn::Started() {
  // Null when this object has no slider, which makes both operations return at once.
  m_slider = object().slider ? &object() : nullptr;
  for (platform::GameObject* c : object().children())
    if (c->name == "Back_Image") m_Slider_BackImg = c;
}

void Demo_Option_SwitchBtn::OnSwitchBtn() {
  if (!m_slider || !m_slider->slider) return;
  const float value = m_slider->slider->value;
  std::ostringstream line;
  line << value;
  scene().app().Log(line.str());
  // A non-zero value counts as on, so 0.5 picks sprite 1.
  const size_t i = value != 0 ? 1 : 0;
  if (m_Slider_BackImg && m_Slider_BackImg->image && i < changeImage.size())
    m_Slider_BackImg->image->picture = changeImage[i];
}

void Demo_Option_SwitchBtn::Flip() {
  if (!m_slider || !m_slider->slider) return;
  platform::Slider& s = *m_slider->slider;
  // With ends 0 and 1, 0 goes to 1, while 1 or 0.5 goes to 0.
  s.SetValue(s.value != s.min ? s.min : s.max);
  OnSwitchBtn();
}

}  // namespace bombard
