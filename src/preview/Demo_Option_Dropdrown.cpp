/*
 * Runs a dropdown from two bound operations: OnPointerClick shows the list, while OnSelect hides
 * it and passes a changed choice on to the dropdown's listeners.
 */
#include "preview/Demo_Option_Dropdrown.h"

#include "platform/engine/Scene.h"

namespace bombard {

void Demo_Option_Dropdrown::Describe(platform::Describer<Demo_Option_Dropdrown>& d) {
  d.field("ArrowImages", &Demo_Option_Dropdrown::ArrowImages)
      .field("m_ArrowImage", &Demo_Option_Dropdrown::m_ArrowImage)
      .field("m_Dropdown", &Demo_Option_Dropdrown::m_Dropdown)
      .op("OnPointerClick", &Demo_Option_Dropdrown::OnPointerClick)
      .op("OnSelect", &Demo_Option_Dropdrown::OnSelect);
}

void Demo_Option_Dropdrown::Started() {
  for (platform::GameObject* c : object().children())
    if (c->name == "Arrow") m_ArrowImage = c;
  m_Dropdown = &object();
}

// An index past the sprite list, or a missing arrow or image, leaves the current picture as it is.
void Demo_Option_Dropdrown::Sprite(size_t i) {
  if (m_ArrowImage && m_ArrowImage->image && i < ArrowImages.size()) m_ArrowImage->image->picture = ArrowImages[i];
}

platform::GameObject* Demo_Option_Dropdrown::List() const {
  for (platform::GameObject* c : object().children())
    if (c->name == "List") return c;
  return nullptr;
}

void Demo_Option_Dropdrown::OnPointerClick(int32_t) {
  Sprite(1);
  if (platform::GameObject* list = List()) list->SetActive(true);
}

void Demo_Option_Dropdrown::OnSelect(int32_t data) {
  Sprite(0);
  if (platform::GameObject* list = List()) list->SetActive(false);
  if (!m_Dropdown || !m_Dropdown->dropdown) return;
  platform::Dropdown& d = *m_Dropdown->dropdown;
  // Choosing the current option again still closes the list above but raises no change event.
  if (data < 0 || size_t(data) >= d.options.size() || data == d.value) return;
  // The value is stored first, so that on_change handlers reading it see the new choice.
  d.value = data;
  scene().Invoke(d.on_change);
}

}  // namespace bombard
