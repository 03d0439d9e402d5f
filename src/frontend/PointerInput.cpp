/*
 * Sorts SDL events into two paths: mouse buttons and fingers go to the pointer as canvas points,
 * keys to the engine's input, with Space and Enter becoming events of the attack control.
 * keys_held_ carries each attack key from its down to its up, so both reach the same control.
 * OnControl hears controls from either path and passes them to the recorder, when there is one.
 */
#include "frontend/PointerInput.h"

#include <SDL2/SDL.h>


#include "frontend/ScreenLayout.h"

namespace bombard::frontend {

using platform::ControlEventKind;

namespace {
constexpr int64_t kMouse = -1;  // the mouse's finger id; SDL finger ids are others

// An attack control a finger on its centre would reach (no cover or dialog over it): the battle
// screen's own, or the compact one of the menu panel open over it.
platform::GameObject* ReachableAttackControl(const platform::Scene& scene) {
  return ScreenLayout::ReachableControl(scene, "launch_bomb");
}
}  // namespace

void PointerInput::AttackKey(int32_t key, bool down) {
  platform::Scene* scene = engine_.scene();
  if (!scene) return;
  if (down) {
    // A second down without an up would queue a press that no release matches.
    if (keys_held_.count(key)) return;
    if (platform::GameObject* attack = ReachableAttackControl(*scene)) {
      keys_held_[key] = {attack->id(), scene};
      QueueControl(*attack, ControlEventKind::Press);
    }
    return;
  }
  auto it = keys_held_.find(key);
  if (it == keys_held_.end()) return;
  // Copied, because the erase destroys the entry.
  const Held h = it->second;
  keys_held_.erase(it);
  // The id belongs to the scene it was taken in, so it is not looked up in another.
  if (scene != h.scene) return;
  if (platform::GameObject* control = scene->ById(h.control)) {
    QueueControl(*control, ControlEventKind::Release);
    // The release goes to the control pressed whatever now lies over it; the tap, only if a finger
    // would still reach it. A dialog opened while Space is held thus stops the tap.
    if (ReachableAttackControl(*scene) == control) QueueControl(*control, ControlEventKind::Tap);
  }
}

void PointerInput::QueueControl(platform::GameObject& control, ControlEventKind kind) {
  engine_.input().QueueControl(control.id(), kind);
  if (engine_.scene()) OnControl(*engine_.scene(), control, kind);
}

void PointerInput::OnControl(const platform::Scene& scene, const platform::GameObject& control,
                             ControlEventKind kind) {
  if (recorder_) recorder_->Control(scene, control, kind);
}

void PointerInput::OnTouch(float x, float y) {
  if (recorder_) recorder_->Touch(x, y);
}

void PointerInput::QueueKey(platform::Key key, bool down) {
  engine_.input().QueueKey(key, down);
  if (recorder_) recorder_->Key(key, down);
}

bool PointerInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      return false;
    case SDL_WINDOWEVENT:
      return e.window.event != SDL_WINDOWEVENT_CLOSE;
    case SDL_MOUSEBUTTONDOWN:
      // SDL can also report a touch as a mouse button marked SDL_TOUCH_MOUSEID; taking both would
      // press twice.
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) Down(kMouse, float(e.button.x), float(e.button.y));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) Up(kMouse, float(e.button.x), float(e.button.y));
      return true;
    case SDL_FINGERDOWN:  // normalised to the canvas by the renderer
      // Clearing the top bit keeps the id from being negative, so no finger can be taken for
      // kMouse; a tfinger.x of 0.5 is the middle of the canvas.
      Down(int64_t(e.tfinger.fingerId & 0x7fffffffffffffff), e.tfinger.x * ScreenLayout::CanvasW(), e.tfinger.y * ScreenLayout::CanvasH());
      return true;
    case SDL_FINGERUP:
      Up(int64_t(e.tfinger.fingerId & 0x7fffffffffffffff), e.tfinger.x * ScreenLayout::CanvasW(), e.tfinger.y * ScreenLayout::CanvasH());
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return true;
      const bool down = e.type == SDL_KEYDOWN;
      switch (e.key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
          QueueKey(platform::Key::Back, down);
          break;
        case SDLK_LEFT:
          QueueKey(platform::Key::Left, down);
          break;
        case SDLK_RIGHT:
          QueueKey(platform::Key::Right, down);
          break;
        case SDLK_SPACE:
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          AttackKey(e.key.keysym.sym, down);
          break;
        default:
          break;
      }
      return true;
    }
    default:
      return true;
  }
}

}  // namespace bombard::frontend
