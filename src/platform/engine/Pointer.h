#pragma once
// Fingers on the canvas, turned into the game's input the one way the window and the scenario
// runner share: a finger that goes down presses the control under it (ScreenLayout::ControlAt: the
// topmost shown control, or nothing where a cover or panel is in front) and reaches the
// touch-effect operation; when it is let go that control is released, and tapped as well if the
// finger is still on it. Events are queued on the engine's input and take effect in the input
// phase of the next frame.
#include <cstdint>
#include <map>

#include "platform/engine/Engine.h"

namespace bombard::platform {

// Hears each event as it is queued (the window's session recorder).
class PointerListener {
 public:
  virtual ~PointerListener() = default;
  virtual void OnControl(const Scene& scene, const GameObject& control, ControlEventKind kind) = 0;
  virtual void OnTouch(float x, float y) = 0;
};

class Pointer {
 public:
  explicit Pointer(Engine& engine, PointerListener* listener = nullptr) : engine_(engine), listener_(listener) {}

  // Whether canvas point (x, y), (0, 0) at the top left, lies on the canvas.
  static bool OnCanvas(float x, float y);
  // Finger `finger` (any id) goes down / is let go at canvas point (x, y). A point off the canvas
  // (on the bars beside it) does nothing, and so does letting go of a finger that is not down.
  void Down(int64_t finger, float x, float y);
  void Up(int64_t finger, float x, float y);
  bool IsDown(int64_t finger) const { return held_.count(finger) != 0; }

 private:
  void QueueControl(GameObject& control, ControlEventKind kind);
  int32_t FingerIndex(int64_t finger) const;

  Engine& engine_;
  PointerListener* listener_;
  struct Held {
    uint64_t control = 0;  // the control pressed, 0 when none
    int32_t index = 0;     // the finger's number among those down
    const Scene* scene = nullptr;
  };
  std::map<int64_t, Held> held_;
};

}  // namespace bombard::platform
