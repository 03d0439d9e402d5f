#include "frontend/MixerAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <sys/resource.h>
#include <unistd.h>

#include "frontend/art/SoundSynth.h"

namespace bombard::frontend {

namespace {
constexpr int kMusicChannel = 0;  // reserved: effects never take it
// Channel 0 is the music's; 1 to 4 the feedback cues' (so a burst of them never takes a channel
// from the game's own sounds, nor they from the cues); the rest, 15 as ever, the game's effects.
constexpr int kCueFirst = 1, kCueLast = 4, kCueGroup = 1;
constexpr int kChannels = 20;
constexpr int kMusicChunk = 4096;  // frames of the silence the music channel loops

int MixLevel(float volume) { return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

namespace {
// Whether the machine has anything to play sound on. Without it the sound libraries' probing only
// fills the terminal with complaints.
bool SoundPossible() {
  // A driver named in the environment wins without looking for a device; an empty value counts as
  // not set.
  if (const char* d = std::getenv("SDL_AUDIODRIVER"); d && *d) return true;
  std::error_code ec;
  if (std::filesystem::exists("/dev/snd", ec)) return true;
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  if (run && (std::filesystem::exists(std::string(run) + "/pulse/native", ec) ||
              std::filesystem::exists(std::string(run) + "/pipewire-0", ec)))
    return true;
  return std::getenv("PULSE_SERVER") != nullptr;
}
}  // namespace

MixerAudio::MixerAudio() {
  if (!SoundPossible()) {
    problem_ = "no audio device";
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    problem_ = std::string("no audio: ") + SDL_GetError();
    return;
  }
  // One channel: every clip is mono, and the system spreads it over the speakers; two would only
  // double the clips' memory.
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024) != 0) {
    problem_ = std::string("no audio device: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  if (format != AUDIO_S16SYS || channels < 1) {
    problem_ = "the audio device does not take 16-bit samples";
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(kChannels);
  Mix_ReserveChannels(kCueLast + 1);
  Mix_GroupChannels(kCueFirst, kCueLast, kCueGroup);
  open_ = true;
  // The clips are synthesised on a thread of their own, so the first frame does not wait for
  // them; a clip asked for before they are ready is not heard, the music starts when it is.
  channels_ = channels;
  synth_ = std::thread([this, rate, channels] {
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    std::map<std::string, Clip> made;
    auto sample = [](float x) { return int16_t(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767)); };
    for (const std::string& name : SoundSynth::ClipNames()) {
      Clip& c = made[name];
      if (name == "Music") {
        // The music is made as it plays (MusicEffect): its channel loops a short silence that the
        // music is written over, so pausing, muting and the channel's volume work as for a clip.
        c.samples.assign(size_t(kMusicChunk) * size_t(channels), 0);
        continue;
      }
      const std::vector<float> mono = SoundSynth::Make(name, rate);
      c.samples.resize(mono.size() * size_t(channels));
      for (size_t i = 0; i < mono.size(); ++i)
        for (int ch = 0; ch < channels; ++ch) c.samples[i * size_t(channels) + size_t(ch)] = sample(mono[i]);
    }
    auto music = std::make_unique<MusicStream>(rate);
    std::lock_guard<std::mutex> lock(synth_mutex_);
    synthesised_ = std::move(made);
    synthesised_music_ = std::move(music);
    synth_done_ = true;
  });
}

void MixerAudio::Poll() {
  if (!open_ || adopted_) return;
  {
    std::lock_guard<std::mutex> lock(synth_mutex_);
    if (!synth_done_) return;
    clips_ = std::move(synthesised_);
    music_stream_ = std::move(synthesised_music_);
  }
  synth_.join();
  adopted_ = true;
  for (auto& [name, c] : clips_)
    c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.samples.data()), Uint32(c.samples.size() * sizeof(int16_t)));
  if (!Muted(platform::Channel::Music)) StartMusic();
}

// The worker writes to members, so it is joined before anything is torn down. Channels stop before
// their chunks are freed, and chunks go before the mixer closes.
MixerAudio::~MixerAudio() {
  if (synth_.joinable()) synth_.join();
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (auto& [name, c] : clips_)
    if (c.chunk) Mix_FreeChunk(c.chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::Output(platform::Channel channel, const std::string& clip, bool loop) {
  if (channel == platform::Channel::Music && loop) {
    music_ = clip;
    if (!Muted(channel)) StartMusic();
    return;
  }
  PlayClip(channel == platform::Channel::Music ? kMusicChannel : -1, clip, OutputVolume(channel));
}

void MixerAudio::OutputCue(const std::string& clip) {
  if (!open_) return;
  // A free cue channel, else the one playing the oldest cue.
  int ch = Mix_GroupAvailable(kCueGroup);
  if (ch < 0) ch = Mix_GroupOldest(kCueGroup);
  if (ch < 0) ch = kCueFirst;
  PlayClip(ch, clip, OutputVolume(platform::Channel::Effects));
}

void MixerAudio::PlayClip(int channel, const std::string& clip, float volume) {
  if (!open_) return;
  Poll();
  auto it = clips_.find(clip);
  if (it == clips_.end() || !it->second.chunk) return;
  const int ch = Mix_PlayChannel(channel, it->second.chunk, 0);
  if (ch >= 0) Mix_Volume(ch, MixLevel(volume));
}

void MixerAudio::StartMusic() {
  if (!open_ || music_.empty()) return;
  auto it = clips_.find(music_);
  if (it == clips_.end() || !it->second.chunk) return;
  if (Mix_Paused(kMusicChannel)) {
    Mix_Resume(kMusicChannel);
    return;
  }
  if (Mix_Playing(kMusicChannel)) return;
  if (Mix_PlayChannel(kMusicChannel, it->second.chunk, -1) < 0) return;
  // A channel's effects go when it stops (a one-shot clip played on it, say): set again each start.
  if (music_stream_) Mix_RegisterEffect(kMusicChannel, &MixerAudio::MusicEffect, nullptr, this);
  Mix_Volume(kMusicChannel, MixLevel(OutputVolume(platform::Channel::Music)));
}

void MixerAudio::MusicEffect(int, void* stream, int len, void* self) {
  auto* audio = static_cast<MixerAudio*>(self);
  const int channels = audio->channels_;
  const size_t frames = size_t(len) / sizeof(int16_t) / size_t(channels);
  std::vector<float>& mono = audio->music_buffer_;
  if (mono.size() < frames) mono.resize(frames);
  audio->music_stream_->Fill(mono.data(), frames);
  int16_t* out = static_cast<int16_t*>(stream);
  for (size_t i = 0; i < frames; ++i) {
    const int16_t v = int16_t(std::lround(std::clamp(mono[i], -1.0f, 1.0f) * 32767));
    for (int ch = 0; ch < channels; ++ch) out[i * size_t(channels) + size_t(ch)] = v;
  }
}

void MixerAudio::Pause(bool paused) {
  if (!open_) return;
  // The device stops asking for samples too, so a resting game mixes nothing.
  SDL_PauseAudio(paused ? 1 : 0);
  if (paused) return Mix_Pause(-1);
  for (int ch = 1; ch < kChannels; ++ch) Mix_Resume(ch);
  if (!Muted(platform::Channel::Music)) Mix_Resume(kMusicChannel);  // muted music stays held
}

void MixerAudio::SetVolume(platform::Channel channel, float volume) {
  Audio::SetVolume(channel, volume);
  ApplyVolume(channel);
}

void MixerAudio::SetLevel(platform::Channel channel, float level) {
  Audio::SetLevel(channel, level);
  ApplyVolume(channel);
}

int MixerAudio::MixerVolume(platform::Channel channel) const {
  if (!open_) return -1;
  return Mix_Volume(channel == platform::Channel::Music ? kMusicChannel : 1, -1);
}

bool MixerAudio::MusicPlaying() const {
  return open_ && adopted_ && Mix_Playing(kMusicChannel) && !Mix_Paused(kMusicChannel);
}

void MixerAudio::ApplyVolume(platform::Channel channel) {
  if (!open_) return;
  const int v = MixLevel(OutputVolume(channel));
  if (channel == platform::Channel::Music) Mix_Volume(kMusicChannel, v);
  else
    for (int ch = 1; ch < kChannels; ++ch) Mix_Volume(ch, v);
}

// Muted music is paused and later goes on from the same place, while effects are cut off for good.
void MixerAudio::SetMuted(platform::Channel channel, bool muted) {
  Audio::SetMuted(channel, muted);
  if (!open_) return;
  if (channel == platform::Channel::Music) {
    if (muted) Mix_Pause(kMusicChannel);
    else StartMusic();
  } else if (muted) {
    for (int ch = 1; ch < kChannels; ++ch) Mix_HaltChannel(ch);
  }
}

}  // namespace bombard::frontend
