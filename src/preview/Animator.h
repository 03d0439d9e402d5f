#pragma once
// The preview figure's animation controller: plays one of its states, posing the figure's parts
// from key frames (rows of a table: state, time, the model's offset, one rotation per part) and
// calling the operation an event row names on the model's own behaviours when its time passes.
// Every state loops over the time of its last key frame.
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace bombard {

class Animator : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(Animator)

  // The turning parts, in the order of the rotation columns: body, head, arms, legs, weapon.
  std::vector<platform::GameObject*> Parts;
  // Key frames, one row each, the rows of one state together and in time order.
  std::vector<std::string> State;
  std::vector<float> Time;
  std::vector<float> X, Y;  // the model's offset from where it stands, canvas pixels
  std::vector<float> RotBody, RotHead, RotArmL, RotArmR, RotLegL, RotLegR, RotWeapon;  // degrees
  std::vector<std::string> Event;  // the operation called at this key frame, or empty

  std::string playing;  // the state playing, empty before the first
  float time = 0;       // seconds into it

  // Checks the key frames (every column as long as State) and keeps the model's place.
  void Created() override;
  // Advances the state by the frame time, poses the figure and fires the events passed.
  void Frame() override;

  // Plays `state` from its start; false (nothing changes) when no key frame has that state.
  bool Play(const std::string& state);
  // Whether a state of that name has key frames.
  bool Has(const std::string& state) const;
  // The operations fired so far, oldest first (the preview's scenarios read them).
  const std::vector<std::string>& fired() const { return fired_; }

 private:
  void Pose(float t);
  // Calls operation `name` on the model's behaviours (the event sender).
  void Fire(const std::string& name);
  size_t first_ = 0, count_ = 0;  // the playing state's rows
  platform::Vec3 base_;
  bool valid_ = false;
  std::vector<std::string> fired_;
};

}  // namespace bombard
