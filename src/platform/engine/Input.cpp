/*
 * Double-buffers input: BeginFrame swaps the queued events in, and what is queued afterwards waits
 * for the next call.
 */
#include "platform/engine/Input.h"

namespace bombard::platform {

void Input::BeginFrame() {
  controls_.swap(queued_controls_);
  queued_controls_.clear();
  keys_.swap(queued_keys_);
  queued_keys_.clear();
  // Later events win: a press and release in one frame leaves the key not held.
  for (const auto& k : keys_) held_[int(k.key)] = k.down;
  touches_.swap(queued_touches_);
  queued_touches_.clear();
}

bool Input::KeyWentDown(Key key) const {
  for (const auto& k : keys_)
    if (k.key == key && k.down) return true;
  return false;
}

bool Input::KeyWentUp(Key key) const {
  for (const auto& k : keys_)
    if (k.key == key && !k.down) return true;
  return false;
}

}  // namespace bombard::platform
