/*
 * Picks the canvas point for a cue and passes it to the scene's audio: the touch first, then the
 * control's centre, then the canvas centre.
 */
#include "combat/FeedbackCue.h"

#include "platform/engine/ScreenLayout.h"

namespace bombard {

void CueAt(platform::Scene& scene, platform::Feedback kind, const platform::GameObject* at) {
  using platform::ScreenLayout;
  float x = ScreenLayout::CanvasW() / 2, y = ScreenLayout::CanvasH() / 2;
  if (at) {
    const platform::ScreenBox b = ScreenLayout::BoxOf(*at);
    x = b.cx, y = b.cy;
  }
  scene.audio().Cue(kind, x, y);
}

void CueAtFinger(platform::Scene& scene, platform::Feedback kind, const platform::GameObject* at) {
  const auto& touches = scene.input().Touches();
  // With several touches the last in the list wins, and `at` is ignored.
  if (!touches.empty()) return scene.audio().Cue(kind, touches.back().x, touches.back().y);
  CueAt(scene, kind, at);
}

}  // namespace bombard
