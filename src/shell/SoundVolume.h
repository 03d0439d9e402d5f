#pragma once
// The player's volume sliders, one for the effects and one for the music, beside the settings
// screen's sound switches (which go on muting and unmuting exactly as they do). Each slider is a
// row of eleven steps, 0 % to 100 %: a tap on a step sets the level there. The level is kept in the
// store under a key of our own ("Volume_Effects", "Volume_Music": 0 to 1, absent means 1) and goes
// to the sound's output at once, and again whenever a scene loads (the intro, for the music that
// starts there, and the game). It scales what the channel plays at its output, whatever volume a
// play asks for, so the effects' full-volume plays are heard at the slider's level too.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Audio.h"

namespace bombard {

class SoundVolume : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(SoundVolume)

  static constexpr const char* kEffectsKey = "Volume_Effects";
  static constexpr const char* kMusicKey = "Volume_Music";
  static constexpr int32_t kSteps = 10;  // a step is 10 %

  // The pieces of each slider, step 0 to 10 (empty where a scene has no slider, as the intro).
  std::vector<platform::GameObject*> EffectsSteps, MusicSteps;
  platform::GameObject* EffectsText = nullptr;  // the slider's name and level: "효과음 70%"
  platform::GameObject* MusicText = nullptr;
  std::string EffectsName, MusicName;           // the names those labels start with

  // The stored levels to the sound, and the sliders drawn.
  void Created() override;
  bool WantsFrame() const override { return false; }

  // A step of the effects slider: level `step` / 10 (held within 0..10), stored and applied; the
  // click is heard at the new level.
  void Effects(int32_t step);
  // A step of the music slider, likewise.
  void Music(int32_t step);

  // The stored level of `key`: 0 to 1; absent, or a stored value that is no level (reported in the
  // log, and left in the store as it is until a slider is moved), 1.
  static float StoredLevel(platform::Scene& scene, const char* key);

 private:
  void Set(platform::Channel channel, const char* key, int32_t step);
  void Draw();
};

}  // namespace bombard
