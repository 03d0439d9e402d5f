#pragma once
// The game's sound clips, synthesised by our own code from tones, noise and envelopes. Pure: the
// same clip comes out on every call.
#include <string>
#include <vector>

namespace bombard::frontend {

class SoundSynth {
 public:
  // Every clip name the game plays: the impact sounds, the controls' sounds, the feedback cues'
  // and the music.
  static const std::vector<std::string>& ClipNames();
  // The impact sounds, one per kind of hit.
  static const std::vector<std::string>& ImpactNames();
  // Mono samples in -1..1 at `rate` per second; empty for a name that is not a clip. Every effect
  // comes out at the same loudness. "Music" is a quiet loop of 28 bars (67.2 s) whose end joins its
  // start.
  static std::vector<float> Make(const std::string& clip, int rate);
  // The root mean square of a clip over the part of it that is heard (from the first to the last
  // sample above 1 % of its peak).
  static float Loudness(const std::vector<float>& samples);

 private:
  // An effect as its painter makes it, before its loudness is set.
  static std::vector<float> MakeEffect(const std::string& clip, int rate);
};

}  // namespace bombard::frontend
