#pragma once
// The game's sound clips, synthesised by our own code from tones, noise and envelopes. Pure: the
// same clip comes out on every call.
#include <string>
#include <vector>

namespace bombard::frontend {

class SoundSynth {
 public:
  // Every clip name the game plays: the impact sounds, the controls' sounds and the music.
  static const std::vector<std::string>& ClipNames();
  // The impact sounds, one per kind of hit.
  static const std::vector<std::string>& ImpactNames();
  // Mono samples in -1..1 at `rate` per second; empty for a name that is not a clip. "Music" is a
  // quiet loop whose end joins its start.
  static std::vector<float> Make(const std::string& clip, int rate);
};

}  // namespace bombard::frontend
