/*
 * Keeps three things in step for each channel: the stored level, the audio output and the drawn
 * slider. Created carries stored levels to the audio, and a tap goes through Set, which writes
 * both. Draw reads the levels back from the audio rather than the store, so SetLevel has to come
 * before it.
 */
#include "shell/SoundVolume.h"

#include <cmath>

#include "combat/CombatTextManage.h"
#include "combat/ControlSwitch.h"
#include "platform/base/NumberText.h"
#include "platform/engine/Scene.h"
#include "platform/services/AppServices.h"
#include "platform/store/SettingsStore.h"
#include "state/GeneralText.h"

namespace bombard {

namespace {
const platform::Color kLit{255, 200, 64, 255}, kDim{70, 82, 110, 255}, kKnob{255, 244, 214, 255};

// Rounds to the nearest step, halves upward: a stored 0.25 gives 2.5 and so marks step 3, though
// the label still reads 25%.
int32_t StepOf(float level) { return int32_t(std::lround(level * float(SoundVolume::kSteps))); }

// One slider drawn at `level`: the steps up to it lit, the one at it brightest, the rest dim.
void DrawSlider(const std::vector<platform::GameObject*>& steps, platform::GameObject* text, const std::string& name,
                float level) {
  const int32_t at = StepOf(level);
  for (size_t k = 0; k < steps.size(); ++k) {
    const int32_t step = int32_t(k);
    SetTint(steps[k], step == at ? kKnob : step < at ? kLit : kDim);
  }
  SetLabelText(text, name + " " + GeneralText(float(std::lround(level * 100))) + "%");
}
}  // namespace

void SoundVolume::Describe(platform::Describer<SoundVolume>& d) {
  d.field("EffectsSteps", &SoundVolume::EffectsSteps)
      .field("MusicSteps", &SoundVolume::MusicSteps)
      .field("EffectsText", &SoundVolume::EffectsText)
      .field("MusicText", &SoundVolume::MusicText)
      .field("EffectsName", &SoundVolume::EffectsName)
      .field("MusicName", &SoundVolume::MusicName)
      .op("Effects", &SoundVolume::Effects)
      .op("Music", &SoundVolume::Music);
}

float SoundVolume::StoredLevel(platform::Scene& scene, const char* key) {
  platform::SettingsStore& store = scene.store();
  // An absent key is the normal first-run case, so it returns full level without a log line.
  if (!store.Has(key)) return 1;
  const float v = store.GetFloat(key, 1);
  // Written as an accepting range test so that NaN, which fails both comparisons, falls through to
  // the log and the default.
  if (v >= 0 && v <= 1) return v;
  scene.app().Log(std::string("stored ") + key + " " + platform::ShortestText(v) +
                  " is no level from 0 to 1: played at 1 until the slider is moved (the stored value is kept)");
  return 1;
}

void SoundVolume::Created() {
  platform::Audio& audio = scene().audio();
  audio.SetLevel(platform::Channel::Effects, StoredLevel(scene(), kEffectsKey));
  audio.SetLevel(platform::Channel::Music, StoredLevel(scene(), kMusicKey));
  Draw();
}

void SoundVolume::Set(platform::Channel channel, const char* key, int32_t step) {
  // Steps outside the row are clamped: 12 becomes 10 and stores 1, -3 becomes 0, and 7 stores 0.7.
  const int32_t s = step < 0 ? 0 : step > kSteps ? kSteps : step;
  // Both operands are converted first; integer division would give 0 for every step below 10.
  const float level = float(s) / float(kSteps);
  scene().store().SetFloat(key, level);
  scene().audio().SetLevel(channel, level);
  Draw();
  HubClick();  // after the level, so the click says how loud the effects now are
}

void SoundVolume::Effects(int32_t step) { Set(platform::Channel::Effects, kEffectsKey, step); }

void SoundVolume::Music(int32_t step) { Set(platform::Channel::Music, kMusicKey, step); }

void SoundVolume::Draw() {
  const platform::Audio& audio = scene().audio();
  DrawSlider(EffectsSteps, EffectsText, EffectsName, audio.Level(platform::Channel::Effects));
  DrawSlider(MusicSteps, MusicText, MusicName, audio.Level(platform::Channel::Music));
}

}  // namespace bombard
