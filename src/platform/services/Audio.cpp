/*
 * Keeps each channel's settings and the record of plays, and passes sounds on to the virtual
 * Output and OutputCue. A play stops at a muted channel before it is recorded; a cue is counted
 * even then, and only its sound is held back. Volume and level are stored apart and meet in
 * OutputVolume.
 */
#include "platform/services/Audio.h"

#include <cmath>

namespace bombard::platform {

const char* FeedbackClip(Feedback kind) {
  switch (kind) {
    case Feedback::Kill: return "Kill";
    case Feedback::BossWin: return "BossWin";
    case Feedback::Coin: return "CoinPick";
    case Feedback::Mission: return "MissionClaim";
    case Feedback::Upgrade: return "UpgradeBuy";
    case Feedback::Equip: return "Equip";
    case Feedback::ShopGrant: return "ShopGrant";
  }
  return "";
}

void Audio::Play(Channel channel, const std::string& clip) {
  if (muted_[int(channel)] || clip.empty()) return;
  last_[int(channel)] = clip;
  ++heard_[clip];
  Output(channel, clip, false);
}

void Audio::PlayLoop(Channel channel, const std::string& clip) {
  if (clip.empty()) return;
  Output(channel, clip, true);
}

void Audio::SetLevel(Channel channel, float level) {
  // NaN is tested first because it fails both comparisons and would be stored as it is.
  level_[int(channel)] = std::isnan(level) ? 1.0f : (level < 0 ? 0.0f : (level > 1 ? 1.0f : level));
}

// SetVolume stores any value, so the volume is clamped here, before scaling: volume 1.5 at level
// 0.4 gives 0.4, not 0.6.
float Audio::OutputVolume(Channel channel) const {
  const float v = volume_[int(channel)];
  const float clamped = std::isnan(v) ? 0.0f : (v < 0 ? 0.0f : (v > 1 ? 1.0f : v));
  return clamped * level_[int(channel)];
}

void Audio::Cue(Feedback kind, float x, float y) {
  if (int(kind) >= kFeedbackKinds) return;
  ++cues_given_[int(kind)];
  // Kept for the window to draw; a game run without one (the scenario runner, the simulator)
  // would otherwise gather them for ever.
  if (cues_.size() < 64) cues_.push_back({kind, x, y});
  if (!muted_[int(Channel::Effects)]) OutputCue(FeedbackClip(kind));
}

std::vector<FeedbackCue> Audio::TakeCues() {
  std::vector<FeedbackCue> out;
  // The swap empties the queue, so each cue is handed out once and Cue has room again.
  out.swap(cues_);
  return out;
}

int Audio::Heard(const std::string& clip) const {
  auto it = heard_.find(clip);
  return it == heard_.end() ? 0 : it->second;
}

// Cues still waiting for TakeCues stay queued.
void Audio::ResetRecord() {
  last_[0].clear();
  last_[1].clear();
  heard_.clear();
  for (int& n : cues_given_) n = 0;
}

}  // namespace bombard::platform
