#pragma once
// Writes a play session as a scenario file that `bombard scenario` replays: the seed, the starting
// store, the scene, every frame's time and every tap, press, release, key and touch, then checks of
// every stored value at the end, so the replay proves it reached the same state.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "platform/store/SettingsStore.h"

namespace bombard::frontend {

class SessionRecorder {
 public:
  SessionRecorder() = default;
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // Creates (or replaces) the file at `path`. False with `error` when it cannot be written, or when
  // it is a file of one of the `guarded` stores (the recording would overwrite the progress).
  bool Open(const std::string& path, std::string* error, const std::vector<std::string>& guarded = {});
  bool is_open() const { return out_ != nullptr; }

  // The seed, every stored value and the start of `scene`. Call just before the scene first loads.
  void Begin(uint32_t seed, platform::SettingsStore& store, const std::string& scene);
  // A control event queued for the next frame (the scene as it is when the event is queued).
  void Control(const platform::Scene& scene, const platform::GameObject& control, platform::ControlEventKind kind);
  void Key(platform::Key key, bool down);
  // A finger went down at canvas point (x, y).
  void Touch(float x, float y);
  // The player's side of a shown video: "earn", "close" or "leave".
  void Video(const std::string& action);
  // The player's answer to a purchase's confirmation: "ok", "cancel" or "fail".
  void Purchase(const std::string& answer);
  // The text of input field `field` changed in the window (typed, deleted, pasted).
  void Typed(const platform::Scene& scene, const platform::GameObject& field);
  // Bindings the window fired at once (an input field's submit or end of edit), as calls.
  void Bindings(const platform::Scene& scene, const std::vector<platform::ControlBinding>& list);
  // A frame of `dt` seconds ran.
  void Frame(float dt);
  // Ends the file with a check of every stored value and closes it. Call after the last frame.
  // False with `error` when any of the file could not be written (a full disk).
  bool Finish(platform::SettingsStore& store, std::string* error);

  // The scenario address of `control`: the object carrying a behaviour (OBJ, OBJ#k) or a field of
  // a live behaviour that refers to it (OBJ.FIELD, OBJ.FIELD[i]); empty when there is none.
  static std::string AddressOf(const platform::Scene& scene, const platform::GameObject& control);
  // A number written so that reading it back gives the same single-precision value.
  static std::string Number(float v);

 private:
  void FlushFrames();
  void CallLines(const platform::Scene& scene, const std::vector<platform::ControlBinding>& list);
  void Line(const std::string& text);

  std::FILE* out_ = nullptr;
  std::string path_;
  std::vector<std::string> start_keys_;
  float frame_time_ = 1.0f / 60.0f;  // the runner's starting frame time
  int64_t pending_frames_ = 0;
  int64_t frames_ = 0;
};

}  // namespace bombard::frontend
