#pragma once
// The game's sound through SDL2_mixer: the synthesised clips on an effects channel group and the
// music loop on a channel of its own. Without an audio device the game runs silently.
#include <map>
#include <string>
#include <vector>

#include "platform/Audio.h"

struct Mix_Chunk;

namespace bombard::frontend {

class MixerAudio : public platform::Audio {
 public:
  // Opens the audio device and synthesises every clip. Call after SDL_Init.
  MixerAudio();
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  // False when there is no audio device (every play is then silent). `problem()` says why.
  bool available() const { return open_; }
  const std::string& problem() const { return problem_; }

  // Holds every channel where it is (the window is minimized) or lets it play on.
  void Pause(bool paused);

  void SetVolume(platform::Channel channel, float volume) override;
  void SetMuted(platform::Channel channel, bool muted) override;

 protected:
  void Output(platform::Channel channel, const std::string& clip, bool loop) override;

 private:
  struct Clip {
    std::vector<int16_t> samples;
    Mix_Chunk* chunk = nullptr;
  };
  void StartMusic();

  bool open_ = false;
  std::string problem_;
  std::map<std::string, Clip> clips_;
  std::string music_;  // the loop asked for on the music channel
};

}  // namespace bombard::frontend
