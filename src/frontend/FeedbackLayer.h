#pragma once
// The flashes of the feedback cues (platform::Audio::Cue): a short burst drawn over the canvas
// where the player's action paid off (a kill, a coin, an upgrade bought, ...), each its own shape
// and colour, gone within a second. Drawn after the scene; the renderer is told what was drawn
// over, so its next frame puts those pixels right. A kill's flash is not drawn where a panel or
// dialog covers the field: it would show through the panel. (The other flashes answer a tap, and a
// finger reaches only what nothing covers.)
#include <vector>

#include "frontend/SceneRenderer.h"
#include "platform/engine/Scene.h"
#include "platform/services/Audio.h"

struct SDL_Renderer;

namespace bombard::frontend {

class FeedbackLayer {
 public:
  // Starts a flash for each cue (those on a covered part of the field are dropped).
  void Add(const std::vector<platform::FeedbackCue>& cues, const platform::Scene* scene);
  // Ages the flashes by `dt` seconds; those over are gone.
  void Update(float dt);
  bool active() const { return !flashes_.empty(); }
  size_t live() const { return flashes_.size(); }
  // Draws every flash on the renderer's current target in canvas pixels (the caller sets the
  // renderer's scale to the window's pixels per canvas pixel), and tells `scene_renderer` the boxes
  // drawn over.
  void Draw(SDL_Renderer* renderer, SceneRenderer* scene_renderer) const;

  // How long a flash of `kind` lasts, in seconds.
  static float Duration(platform::Feedback kind);
  // Whether a flash of `kind` belongs to the field (hidden where a panel covers the field).
  static bool OnField(platform::Feedback kind);
  // Whether the field shows at canvas point (x, y): what is drawn topmost there is the field or an
  // object placed on it, not a panel or dialog.
  static bool FieldShowsAt(const platform::Scene& scene, float x, float y);

 private:
  struct Flash {
    platform::FeedbackCue cue;
    float age = 0;
  };
  std::vector<Flash> flashes_;
};

}  // namespace bombard::frontend
