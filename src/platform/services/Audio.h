#pragma once
// Sound: an effects channel and a music channel. A play on a muted channel is not heard.
//
// Beside the game's own plays stand two things of the player's: a level per channel (the volume
// sliders), which scales whatever the channel plays at the output whatever volume a play asks for,
// and feedback cues, a short sound and a flash at a point on the canvas for something the player
// did (a kill, a purchase). Neither is part of the record of plays below, so the game's plays read
// the same with or without them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace bombard::platform {

enum class Channel : uint8_t { Effects = 0, Music = 1 };

// What a feedback cue answers; each has a clip of the same name.
enum class Feedback : uint8_t { Kill, BossWin, Coin, Mission, Upgrade, Equip, ShopGrant };
inline constexpr int kFeedbackKinds = 7;
// The clip (and the name scenarios use) of each cue: "Kill", "BossWin", "CoinPick", "MissionClaim",
// "UpgradeBuy", "Equip", "ShopGrant".
const char* FeedbackClip(Feedback kind);

// A cue given: where on the canvas (720x1280, y down) and what.
struct FeedbackCue {
  Feedback kind = Feedback::Kill;
  float x = 0, y = 0;
};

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

  // The player's level of a channel, 0 to 1 (held there on every write; not a number: 1).
  virtual void SetLevel(Channel channel, float level);
  float Level(Channel channel) const { return level_[int(channel)]; }
  // What the channel sounds at: its volume times its level, within 0..1.
  float OutputVolume(Channel channel) const;

  // A feedback cue at canvas point (x, y): its clip on the effects channel at that channel's output
  // volume (silent while the effects are muted), and its flash, which the window takes with TakeCues.
  void Cue(Feedback kind, float x, float y);
  // The cues given since the last call (the window draws them), oldest first.
  std::vector<FeedbackCue> TakeCues();
  // Cues of `kind` given since the last ResetRecord (tests), heard or not.
  int Cues(Feedback kind) const { return cues_given_[int(kind)]; }

  // What was heard (all implementations record it, so a test can ask).
  const std::string& LastHeard(Channel channel) const { return last_[int(channel)]; }
  int Heard(const std::string& clip) const;
  void ResetRecord();

 protected:
  // Where a real implementation makes the sound; called only for plays that are heard.
  virtual void Output(Channel, const std::string&, bool /*loop*/) {}
  // Where a real implementation makes a cue's sound: `clip` on the effects channel at its output
  // volume; called only while the effects are heard.
  virtual void OutputCue(const std::string& /*clip*/) {}

 private:
  bool muted_[2] = {false, false};
  float volume_[2] = {1, 1};
  float level_[2] = {1, 1};
  std::string last_[2];
  std::map<std::string, int> heard_;
  std::vector<FeedbackCue> cues_;
  int cues_given_[kFeedbackKinds] = {};
};

}  // namespace bombard::platform
