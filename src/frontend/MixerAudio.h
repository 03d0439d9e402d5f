#pragma once
// The game's sound through SDL2_mixer: the synthesised clips on an effects channel group and the
// music loop on a channel of its own. Without an audio device the game runs silently.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frontend/art/SoundSynth.h"
#include "platform/services/Audio.h"

struct Mix_Chunk;

namespace bombard::frontend {

class MixerAudio : public platform::Audio {
 public:
  // Opens the audio device and starts synthesising every clip in the background. Call after SDL_Init.
  MixerAudio();
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  // False when there is no audio device (every play is then silent). `problem()` says why.
  bool available() const { return open_; }
  const std::string& problem() const { return problem_; }

  // Takes the clips once they are synthesised (and starts the music asked for). Call every frame.
  void Poll();

  // Holds every channel where it is (the window is minimized) or lets it play on.
  void Pause(bool paused);

  void SetVolume(platform::Channel channel, float volume) override;
  void SetMuted(platform::Channel channel, bool muted) override;
  void SetLevel(platform::Channel channel, float level) override;
  // The mixer's own volume of `channel` now (0 to 128; the first effects channel stands for them
  // all), -1 without an audio device.
  int MixerVolume(platform::Channel channel) const;
  // Whether the music is playing now (its clips made, not paused or muted).
  bool MusicPlaying() const;

 protected:
  void Output(platform::Channel channel, const std::string& clip, bool loop) override;
  void OutputCue(const std::string& clip) override;

 private:
  struct Clip {
    std::vector<int16_t> samples;
    Mix_Chunk* chunk = nullptr;
  };
  void StartMusic();
  // Plays `clip` once on `channel` (an effects channel when -1) at `volume`.
  void PlayClip(int channel, const std::string& clip, float volume);
  // Sets every playing channel of `channel` to its output volume.
  void ApplyVolume(platform::Channel channel);
  // On the audio thread: writes the music over the music channel's silence.
  static void MusicEffect(int channel, void* stream, int len, void* self);

  bool open_ = false;
  std::string problem_;
  std::map<std::string, Clip> clips_;
  std::string music_;  // the loop asked for on the music channel
  std::thread synth_;
  std::mutex synth_mutex_;
  std::map<std::string, Clip> synthesised_;  // handed over by the synthesis thread
  std::unique_ptr<MusicStream> synthesised_music_;
  std::unique_ptr<MusicStream> music_stream_;  // read on the audio thread once the music plays
  std::vector<float> music_buffer_;            // the audio thread's
  int channels_ = 1;
  bool synth_done_ = false;                  // under synth_mutex_
  bool adopted_ = false;
};

}  // namespace bombard::frontend
