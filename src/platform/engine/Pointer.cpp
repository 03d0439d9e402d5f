/*
 * Keeps a record per finger from Down to Up, so that a release goes to the control first pressed,
 * wherever the finger has slid. Both queue control events before the touch itself. The listener
 * hears control events and finger-downs, but no finger-up.
 */
#include "platform/engine/Pointer.h"

#include "platform/engine/ScreenLayout.h"

namespace bombard::platform {

bool Pointer::OnCanvas(float x, float y) {
  return x >= 0 && y >= 0 && x <= ScreenLayout::CanvasW() && y <= ScreenLayout::CanvasH();
}

void Pointer::QueueControl(GameObject& control, ControlEventKind kind) {
  engine_.input().QueueControl(control.id(), kind);
  if (listener_ && engine_.scene()) listener_->OnControl(*engine_.scene(), control, kind);
}

int32_t Pointer::FingerIndex(int64_t finger) const {
  // A finger already down keeps its number; a new one takes the lowest free: with 0 and 2 held, it
  // gets 1.
  if (auto it = held_.find(finger); it != held_.end()) return it->second.index;
  for (int32_t i = 0;; ++i) {
    bool used = false;
    for (const auto& [id, h] : held_) used = used || h.index == i;
    if (!used) return i;
  }
}

void Pointer::Down(int64_t finger, float x, float y) {
  Scene* scene = engine_.scene();
  if (!scene || !OnCanvas(x, y)) return;
  Held h;
  h.index = FingerIndex(finger);
  h.scene = scene;
  if (GameObject* control = ScreenLayout::ControlAt(*scene, x, y)) {
    // The id is kept, not the pointer, because the control may be removed before Up looks it up.
    h.control = control->id();
    QueueControl(*control, ControlEventKind::Press);
  }
  engine_.input().QueueTouch({h.index, TouchPhase::Began, x, y});
  if (listener_) listener_->OnTouch(x, y);
  held_[finger] = h;
}

void Pointer::Up(int64_t finger, float x, float y) {
  auto it = held_.find(finger);
  if (it == held_.end()) return;
  const Held h = it->second;
  // Erased before the scene check, so the number is freed even when nothing is queued.
  held_.erase(it);
  Scene* scene = engine_.scene();
  if (!scene || scene != h.scene) return;  // the scene changed while the finger was down
  if (GameObject* control = h.control ? scene->ById(h.control) : nullptr) {
    QueueControl(*control, ControlEventKind::Release);
    if (ScreenLayout::ControlAt(*scene, x, y) == control) QueueControl(*control, ControlEventKind::Tap);
  }
  engine_.input().QueueTouch({h.index, TouchPhase::Ended, x, y});
}

}  // namespace bombard::platform
