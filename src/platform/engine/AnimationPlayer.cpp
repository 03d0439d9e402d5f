/*
 * Plays clips by computing each pose afresh from the scale, rotation and opacity saved in Created,
 * so rounding errors don't build up and a new clip doesn't start from the last one's pose. Play
 * sets the clip and its first pose, Frame advances the time and poses again, and Stop restores the
 * saved values. A clip is a row number shared by all the lists.
 */
#include "platform/engine/AnimationPlayer.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace bombard::platform {

namespace {
// Lists may be shorter than `clips`: a missing entry takes the fallback, which leaves scale and
// opacity unchanged.
float At(const std::vector<float>& list, size_t row, float fallback) { return row < list.size() ? list[row] : fallback; }
}  // namespace

void AnimationPlayer::Describe(Describer<AnimationPlayer>& d) {
  d.field("clips", &AnimationPlayer::clips)
      .field("seconds", &AnimationPlayer::seconds)
      .field("scale_from", &AnimationPlayer::scale_from)
      .field("scale_to", &AnimationPlayer::scale_to)
      .field("turns", &AnimationPlayer::turns)
      .field("alpha_from", &AnimationPlayer::alpha_from)
      .field("alpha_to", &AnimationPlayer::alpha_to)
      .field("hide_at_end", &AnimationPlayer::hide_at_end)
      .field("playing", &AnimationPlayer::playing)
      .field("time", &AnimationPlayer::time)
      .op("Play", &AnimationPlayer::Play)
      .op("Stop", &AnimationPlayer::Stop);
}

void AnimationPlayer::Created() {
  base_scale_ = object().local_scale;
  base_rotation_ = object().local_rotation;
  if (object().image) base_alpha_ = object().image->color.a;
}

int AnimationPlayer::Row(const std::string& clip) const {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i] == clip) return int(i);
  return -1;
}

void AnimationPlayer::Play(const std::string& clip) {
  const int row = Row(clip);
  if (row < 0) {
    Stop();
    return;
  }
  playing = clip;
  time = 0;
  object().SetActive(true);
  Pose(size_t(row), 0);
}

void AnimationPlayer::Stop() {
  playing.clear();
  time = 0;
  object().local_scale = base_scale_;
  object().local_rotation = base_rotation_;
  if (object().image) object().image->color.a = base_alpha_;
}

void AnimationPlayer::Frame() {
  if (playing.empty()) return;
  const int row = Row(playing);
  if (row < 0) return Stop();
  const float length = At(seconds, size_t(row), 0);
  time += scene().DeltaTime();
  // Written as !(length > 0) so that a NaN length also ends the clip at once and never reaches the
  // division below.
  if (!(length > 0) || time >= length) {
    Pose(size_t(row), 1);
    playing.clear();
    if (At(hide_at_end, size_t(row), 0) == 1) object().SetActive(false);
    return;
  }
  Pose(size_t(row), time / length);
}

void AnimationPlayer::Pose(size_t row, float u) {
  u = std::clamp(u, 0.0f, 1.0f);
  // Only the scale is eased: at u = 0.5 ease is 0.75, so a scale from 1 to 2 is already 1.75,
  // while half a turn stands at 90 degrees.
  const float ease = 1 - (1 - u) * (1 - u);  // quick start, soft landing
  const float s0 = At(scale_from, row, 1), s1 = At(scale_to, row, 1);
  const float s = s0 + (s1 - s0) * ease;
  object().local_scale = {base_scale_.x * s, base_scale_.y * s, base_scale_.z};
  object().local_rotation = base_rotation_ * Quat::AboutZ(360.0f * At(turns, row, 0) * u);
  if (object().image) {
    const float a0 = At(alpha_from, row, 1), a1 = At(alpha_to, row, 1);
    const float a = std::clamp(a0 + (a1 - a0) * u, 0.0f, 1.0f);
    // Adding 0.5 rounds to nearest: 255 at half opacity gives 128. The clamp above keeps the
    // result within a byte.
    object().image->color.a = uint8_t(base_alpha_ * a + 0.5f);
  }
}

}  // namespace bombard::platform
