#pragma once
// Sound: an effects channel and a music channel. A play on a muted channel is not heard.
#include <map>
#include <string>

namespace bombard::platform {

enum class Channel : uint8_t { Effects = 0, Music = 1 };

class Audio {
 public:
  virtual ~Audio() = default;
  // Plays the clip named `clip` once on `channel`.
  virtual void Play(Channel channel, const std::string& clip);
  // Starts the clip looping on the music channel.
  virtual void PlayLoop(Channel channel, const std::string& clip);
  virtual void SetVolume(Channel channel, float volume) { volume_[int(channel)] = volume; }
  virtual void SetMuted(Channel channel, bool muted) { muted_[int(channel)] = muted; }
  bool Muted(Channel channel) const { return muted_[int(channel)]; }
  float Volume(Channel channel) const { return volume_[int(channel)]; }

  // What was heard (all implementations record it, so a test can ask).
  const std::string& LastHeard(Channel channel) const { return last_[int(channel)]; }
  int Heard(const std::string& clip) const;
  void ResetRecord();

 protected:
  // Where a real implementation makes the sound; called only for plays that are heard.
  virtual void Output(Channel, const std::string&, bool /*loop*/) {}

 private:
  bool muted_[2] = {false, false};
  float volume_[2] = {1, 1};
  std::string last_[2];
  std::map<std::string, int> heard_;
};

}  // namespace bombard::platform
