#pragma once
// Feedback for what the player did: a short sound and a flash (platform::Audio::Cue), for the eyes
// and ears only. Nothing of the game reads a cue, and the plays the game's own rules make are
// recorded apart from it, so an operation that gives one does exactly what it did without.
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/services/Audio.h"

namespace bombard {

// A cue at the centre of `at` on the canvas (the canvas's centre when `at` is null).
void CueAt(platform::Scene& scene, platform::Feedback kind, const platform::GameObject* at);
// A cue where the finger touched in this frame (the control it tapped), else as CueAt(`at`): for
// an operation whose control the operation itself does not know.
void CueAtFinger(platform::Scene& scene, platform::Feedback kind, const platform::GameObject* at);

}  // namespace bombard
