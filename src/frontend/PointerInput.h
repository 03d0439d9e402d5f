#pragma once
// Turns the desktop's mouse, touch and keys into the game's input: the left mouse button (or a
// finger) is a finger on the canvas (platform::Pointer: press, release and tap of the control under
// it, the touch-effect operation); Escape is the back key; the arrow keys are left and right; Space
// and Enter press and release the attack control, as a finger on it would. Events are queued on
// the engine's input and take effect in the next frame's input phase; the recorder hears each one.
#include <cstdint>
#include <map>

#include "frontend/SessionRecorder.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Pointer.h"

union SDL_Event;

namespace bombard::frontend {

class PointerInput : private platform::PointerListener {
 public:
  PointerInput(platform::Engine& engine, SessionRecorder* recorder)
      : engine_(engine), recorder_(recorder), pointer_(engine, this) {}

  // Handles one SDL event. False when it asks the game to close (the window was closed).
  bool Handle(const SDL_Event& e);

  // A finger (0 is the mouse) goes down / up at canvas point (x, y), (0, 0) at the top left.
  void Down(int64_t finger, float x, float y) { pointer_.Down(finger, x, y); }
  void Up(int64_t finger, float x, float y) { pointer_.Up(finger, x, y); }

 private:
  void OnControl(const platform::Scene& scene, const platform::GameObject& control,
                 platform::ControlEventKind kind) override;
  void OnTouch(float x, float y) override;
  void QueueKey(platform::Key key, bool down);
  // Space or Enter (`key`) goes down / up on the attack control.
  void AttackKey(int32_t key, bool down);
  void QueueControl(platform::GameObject& control, platform::ControlEventKind kind);

  platform::Engine& engine_;
  SessionRecorder* recorder_;
  platform::Pointer pointer_;
  struct Held {
    uint64_t control = 0;  // the control pressed
    const platform::Scene* scene = nullptr;
  };
  std::map<int32_t, Held> keys_held_;  // by key: the attack control each key pressed
};

}  // namespace bombard::frontend
