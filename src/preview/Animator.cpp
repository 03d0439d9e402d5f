/*
 * Plays looping key-frame states held as parallel columns. Created checks the columns once; Play
 * picks the run of rows for a state, poses its start and fires its opening events; Frame then
 * moves the time on, poses by interpolation and fires the events passed. Until a Play succeeds,
 * Frame does nothing.
 */
#include "preview/Animator.h"

#include <cmath>

#include "platform/engine/Scene.h"

namespace bombard {

void Animator::Describe(platform::Describer<Animator>& d) {
  d.field("Parts", &Animator::Parts)
      .field("State", &Animator::State)
      .field("Time", &Animator::Time)
      .field("X", &Animator::X)
      .field("Y", &Animator::Y)
      .field("RotBody", &Animator::RotBody)
      .field("RotHead", &Animator::RotHead)
      .field("RotArmL", &Animator::RotArmL)
      .field("RotArmR", &Animator::RotArmR)
      .field("RotLegL", &Animator::RotLegL)
      .field("RotLegR", &Animator::RotLegR)
      .field("RotWeapon", &Animator::RotWeapon)
      .field("Event", &Animator::Event)
      .field("playing", &Animator::playing)
      .field("time", &Animator::time);
}

namespace {
constexpr size_t kParts = 7;
}

void Animator::Created() {
  // Pose adds each offset to this fixed place, not to the current position, so offsets never build
  // up from frame to frame.
  base_ = object().local_position;
  const size_t n = State.size();
  valid_ = n > 0 && Parts.size() == kParts;
  for (const auto* column : {&Time, &X, &Y, &RotBody, &RotHead, &RotArmL, &RotArmR, &RotLegL, &RotLegR, &RotWeapon})
    valid_ = valid_ && column->size() == n;
  valid_ = valid_ && Event.size() == n;
  if (!valid_)
    scene().problems().push_back("Animator on " + object().Path() + ": the key frames need " + std::to_string(kParts) +
                                 " parts and every column as long as State; the figure stays still");
}

// Looks only at the names, so it can be true while Play refuses because the columns failed their
// check.
bool Animator::Has(const std::string& state) const {
  for (const std::string& s : State)
    if (s == state) return true;
  return false;
}

bool Animator::Play(const std::string& state) {
  if (!valid_) return false;
  size_t first = 0;
  while (first < State.size() && State[first] != state) ++first;
  if (first == State.size()) return false;
  // The run ends at the first row with another name; rows of the same state further down are not
  // played.
  size_t count = 0;
  while (first + count < State.size() && State[first + count] == state) ++count;
  first_ = first, count_ = count;
  playing = state;
  time = 0;
  Pose(0);
  // A key frame at time 0 fires as the state starts.
  for (size_t i = first_; i < first_ + count_; ++i)
    if (Time[i] <= 0 && !Event[i].empty()) Fire(Event[i]);
  return true;
}

void Animator::Frame() {
  if (!valid_ || count_ == 0) return;
  const float length = Time[first_ + count_ - 1];
  const float before = time;
  float after = before + scene().DeltaTime();
  // The events whose time lies in (before, after], wrapping at the end of the state.
  std::vector<std::string> due;
  auto collect = [&](float from, float to) {
    for (size_t i = first_; i < first_ + count_; ++i)
      if (!Event[i].empty() && Time[i] > from && Time[i] <= to) due.push_back(Event[i]);
  };
  // A state with no duration holds its pose at 0, and its events fire only from Play.
  if (length <= 0) {
    after = 0;
  } else if (after >= length) {
    // With length 1.0, a step from 0.9 by 0.2 collects (0.9, 1.0], wraps to about 0.1, then
    // collects the keys up to there.
    collect(before, length);
    after = std::fmod(after, length);
    collect(-1, after);  // the key at 0 of the next round (and any up to `after`)
  } else {
    collect(before, after);
  }
  time = after;
  Pose(time);
  // Fired last, from copied names, so an operation that calls Play here cannot disturb the
  // collecting or be overwritten by the old pose.
  for (const std::string& name : due) Fire(name);
}

void Animator::Fire(const std::string& name) {
  // Recorded even when no behaviour has the operation.
  fired_.push_back(name);
  for (const auto& b : object().behaviours())
    if (const platform::OpInfo* op = b->Type().Op(name)) op->call(*b, platform::Arg{});
}

void Animator::Pose(float t) {
  // The key frames around t, and how far between them.
  size_t a = first_, b = first_;
  // Leaves a on the last key at or before t and b on the first at or after it. For keys 0, 0.5 and
  // 1, t = 0.25 gives the first two and u = 0.5.
  for (size_t i = first_; i < first_ + count_; ++i) {
    if (Time[i] <= t) a = i;
    if (Time[i] >= t) {
      b = i;
      break;
    }
    b = i;
  }
  const float span = Time[b] - Time[a];
  // On an exact key, or past either end, a and b are the same row, and this avoids dividing by
  // zero.
  const float u = span > 0 ? (t - Time[a]) / span : 0;
  // Degrees are mixed as plain numbers: halfway from 350 to 10 is 180, not 0.
  auto mix = [&](const std::vector<float>& c) { return c[a] + (c[b] - c[a]) * u; };
  object().local_position = base_ + platform::Vec3{mix(X), mix(Y), 0};
  // This order must match that of Parts, because both are read with the same index.
  const std::vector<float>* rot[kParts] = {&RotBody, &RotHead, &RotArmL, &RotArmR, &RotLegL, &RotLegR, &RotWeapon};
  for (size_t p = 0; p < kParts; ++p)
    if (Parts[p]) Parts[p]->local_rotation = platform::Quat::AboutZ(mix(*rot[p]));
}

}  // namespace bombard
