#pragma once
// Player input for one frame: control events, keys and touches. Events queued now take effect in the
// input phase of the next frame.
#include <cstdint>
#include <vector>

namespace bombard::platform {

enum class Key : uint8_t { Back, Left, Right };
enum class ControlEventKind : uint8_t { Tap, Press, Release };
enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended };

struct ControlEvent {
  uint64_t object_id = 0;
  ControlEventKind kind = ControlEventKind::Tap;
};

struct KeyEvent {
  Key key = Key::Back;
  bool down = true;
};

// A finger on the 720x1280 canvas, (0, 0) at the top left.
struct Touch {
  int32_t finger = 0;
  TouchPhase phase = TouchPhase::Began;
  float x = 0, y = 0;
};

class Input {
 public:
  void QueueControl(uint64_t object_id, ControlEventKind kind) { queued_controls_.push_back({object_id, kind}); }
  void QueueKey(Key key, bool down) { queued_keys_.push_back({key, down}); }
  void QueueTouch(const Touch& t) { queued_touches_.push_back(t); }

  // Engine side: makes the queued events this frame's.
  void BeginFrame();
  const std::vector<ControlEvent>& Controls() const { return controls_; }
  // True when `key` went down in this frame.
  bool KeyWentDown(Key key) const;
  // True when `key` went up in this frame.
  bool KeyWentUp(Key key) const;
  bool KeyHeld(Key key) const { return held_[int(key)]; }
  // The touches of this frame, in finger order.
  const std::vector<Touch>& Touches() const { return touches_; }

 private:
  std::vector<ControlEvent> queued_controls_, controls_;
  std::vector<KeyEvent> queued_keys_, keys_;
  std::vector<Touch> queued_touches_, touches_;
  bool held_[3] = {false, false, false};
};

}  // namespace bombard::platform
