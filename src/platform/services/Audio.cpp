#include "platform/services/Audio.h"

namespace bombard::platform {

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

int Audio::Heard(const std::string& clip) const {
  auto it = heard_.find(clip);
  return it == heard_.end() ? 0 : it->second;
}

void Audio::ResetRecord() {
  last_[0].clear();
  last_[1].clear();
  heard_.clear();
}

}  // namespace bombard::platform
