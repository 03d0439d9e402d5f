#pragma once
// Editing an input field in the window: a click on a field focuses it (SDL text input on), typed
// and composed text (Korean syllables arrive as a composition first) goes in at the caret,
// Backspace and Delete remove a character, Left/Right/Home/End move the caret, Ctrl+V pastes,
// Enter fires the field's submit bindings and ends the edit, Escape or a click elsewhere ends it.
// The field's length limit counts characters. Runs on the game thread between frames.
#include <cstdint>
#include <string>

#include "frontend/SessionRecorder.h"
#include "platform/engine/Scene.h"

union SDL_Event;

namespace bombard::frontend {

class TextEntry {
 public:
  // Where the edits are written as scenario lines (null: nowhere).
  void set_recorder(SessionRecorder* r) { recorder_ = r; }
  // Looks at one event; true when it was an edit and the game must not see it.
  bool Handle(const SDL_Event& e, platform::Scene* scene);
  // Ends the edit (the field's end-edit bindings run) and turns text input off.
  void Blur(platform::Scene* scene);

  // The field being edited, or null (also when the scene changed under it).
  platform::GameObject* Focused(const platform::Scene* scene) const;
  // Byte offset of the caret in the field's text.
  size_t caret() const { return caret_; }
  // Text being composed at the caret, not yet part of the field's text.
  const std::string& composition() const { return composition_; }
  // Milliseconds (SDL ticks) of the last edit, for the caret's blink.
  uint32_t last_edit() const { return last_edit_; }

  // Inserts `text` at the caret, without control characters, cut to the field's limit (pure
  // on the field; for the window and tests). Returns the bytes inserted.
  static size_t Insert(platform::InputField& field, size_t* caret, const std::string& text);
  // Characters (code points) of UTF-8 `text`.
  static size_t Characters(const std::string& text);

  // The field a press at canvas point (x, y) would focus, or null.
  platform::GameObject* FieldAt(const platform::Scene& scene, float x, float y) const;

 private:
  void Focus(platform::GameObject* field, platform::Scene* scene);
  // Fires `list` now, and records it.
  void Fire(platform::Scene* scene, const std::vector<platform::ControlBinding>& list);
  void Changed(const platform::Scene* scene, const platform::GameObject& field, const std::string& before);
  // One event on the focused field; true when the field took it.
  bool Edit(const SDL_Event& e, platform::Scene* scene, platform::GameObject& field);

  uint64_t focused_ = 0;
  const platform::Scene* scene_ = nullptr;
  size_t caret_ = 0;
  std::string composition_;
  uint32_t last_edit_ = 0;
  SessionRecorder* recorder_ = nullptr;
};

}  // namespace bombard::frontend
