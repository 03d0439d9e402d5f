#pragma once
// The game's sound clips, synthesised by our own code from tones, noise and envelopes. Pure: the
// same clip comes out on every call.
#include <cstdint>
#include <string>
#include <vector>

namespace bombard::frontend {

// The music as it plays: its loop of 28 bars (67.2 s) made sample by sample, on and on, so no
// minute of samples is ever held. A note still ringing at the loop's end rings on into its start,
// as across any bar line. The same samples for the same rate, whatever the sizes asked for.
class MusicStream {
 public:
  // One note of the score: a tone, or a tick of noise.
  struct Note {
    int64_t start = 0;  // sample in the loop
    int32_t count = 0;  // samples long
    float f = 0, level = 0, attack = 0.01f, decay = 1, harm = 0, vibrato = 0;
    bool hat = false;
    uint32_t seed = 1;
  };
  // Composes the loop at `rate` and sets its level (a peak of 0.22 from the second time round on);
  // the stream stands at the loop's start with nothing ringing yet, as when the music first plays.
  explicit MusicStream(int rate);
  // The next `n` samples, in -1..1.
  void Fill(float* out, size_t n);
  int64_t loop_length() const { return length_; }

 private:
  struct Voice {
    size_t note;          // in notes_
    int32_t k = 0;        // samples played
    double c = 1, s = 0;  // the tone's rotation
    double cs = 1, ss = 0;
    float fade = 1, env = 1;
    uint32_t noise = 1;
    float prev = 0;
  };
  // The loop at `rate` at its level as composed.
  MusicStream(int rate, float gain);
  float Next();
  // The loudest sample of the loop at `rate`, from the second time round on.
  static float PeakAt(int rate);

  int rate_;
  int64_t length_ = 0, pos_ = 0;
  std::vector<Note> notes_;
  size_t next_ = 0;  // the first note not started in this time round
  std::vector<Voice> voices_;
  float gain_ = 1;
};

class SoundSynth {
 public:
  // Every clip name the game plays: the impact sounds, the controls' sounds, the feedback cues'
  // and the music.
  static const std::vector<std::string>& ClipNames();
  // The impact sounds, one per kind of hit.
  static const std::vector<std::string>& ImpactNames();
  // Mono samples in -1..1 at `rate` per second; empty for a name that is not a clip. Every effect
  // comes out at the same loudness. "Music" is a quiet loop of 28 bars (67.2 s) whose end joins its
  // start (one time round of MusicStream).
  static std::vector<float> Make(const std::string& clip, int rate);
  // The root mean square of a clip over the part of it that is heard (from the first to the last
  // sample above 1 % of its peak).
  static float Loudness(const std::vector<float>& samples);

 private:
  // An effect as its painter makes it, before its loudness is set.
  static std::vector<float> MakeEffect(const std::string& clip, int rate);
};

}  // namespace bombard::frontend
