#pragma once
// Turns the desktop's mouse, touch and keys into the game's input: the left mouse button (or a
// finger) presses, releases and taps the control under it and reaches the touch-effect operation;
// Escape is the back key; the arrow keys are left and right; Space and Enter press and release the
// attack control, as a finger on it would. Events are queued on the engine's
// input and take effect in the next frame's input phase; the recorder hears each one.
#include <cstdint>
#include <map>

#include "frontend/SessionRecorder.h"
#include "platform/Engine.h"

union SDL_Event;

namespace bombard::frontend {

class PointerInput {
 public:
  PointerInput(platform::Engine& engine, SessionRecorder* recorder) : engine_(engine), recorder_(recorder) {}

  // Handles one SDL event. False when it asks the game to close (the window was closed).
  bool Handle(const SDL_Event& e);

  // A finger (0 is the mouse) goes down / up at canvas point (x, y), (0, 0) at the top left.
  void Down(int64_t finger, float x, float y);
  void Up(int64_t finger, float x, float y);

 private:
  void QueueControl(platform::GameObject& control, platform::ControlEventKind kind);
  void QueueKey(platform::Key key, bool down);
  // Space or Enter (`key`) goes down / up on the attack control.
  void AttackKey(int32_t key, bool down);
  int32_t FingerIndex(int64_t finger);

  platform::Engine& engine_;
  SessionRecorder* recorder_;
  struct Held {
    uint64_t control = 0;  // the control pressed, 0 when none
    int32_t index = 0;     // the finger's number among those down
    const platform::Scene* scene = nullptr;
  };
  std::map<int64_t, Held> held_;
  std::map<int32_t, Held> keys_held_;  // by key: the attack control each key pressed
};

}  // namespace bombard::frontend
