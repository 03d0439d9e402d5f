#pragma once
// The animation player: plays one of its clips on its own object. A clip moves the object's scale,
// turns it about z and fades its image over its length, from the values it had when created; at the
// end it holds the last pose, or hides the object when the clip says so. Rows of the lists are clips.
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"

namespace bombard::platform {

class AnimationPlayer : public Behaviour {
 public:
  BOMBARD_BEHAVIOUR(AnimationPlayer)

  std::vector<std::string> clips;
  std::vector<float> seconds;                 // length of each clip
  std::vector<float> scale_from, scale_to;    // factors of the created scale
  std::vector<float> turns;                   // whole turns over the clip
  std::vector<float> alpha_from, alpha_to;    // image opacity 0..1
  std::vector<float> hide_at_end;             // 1: hide the object when the clip ends
  std::string playing;                        // the clip playing, empty when none
  float time = 0;                             // seconds into it

  void Created() override;
  // Advances the playing clip by the frame time.
  void Frame() override;

  // Starts `clip` from its beginning (time 0) and shows the object; an unknown name stops playing.
  void Play(const std::string& clip);
  // Stops and puts the object back as it was created.
  void Stop();

 private:
  void Pose(size_t row, float u);
  int Row(const std::string& clip) const;
  Vec3 base_scale_{1, 1, 1};
  Quat base_rotation_;
  uint8_t base_alpha_ = 255;
};

}  // namespace bombard::platform
