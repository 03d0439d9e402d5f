#include "frontend/art/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace bombard::frontend {

namespace {

constexpr float kTau = 6.2831853f;

// A thump, a noise burst and a ring, mixed: every impact is a setting of these.
struct Impact {
  float f0, f1, decay;          // tone sweeping from f0 to f1 Hz, fading with this time constant
  float square;                 // 0 sine .. 1 square (buzzing)
  float noise, cutoff, ndecay;  // noise level, low-pass 0..1, fade time
  float ring, ring_decay;       // bell partials at f0 (inharmonic), level and fade
  float length;                 // seconds
};

const Impact kImpacts[15] = {
    {180, 60, 0.07f, 0, 0.5f, 0.30f, 0.05f, 0, 0, 0.25f},      // Stone
    {120, 45, 0.11f, 0, 0.6f, 0.18f, 0.08f, 0, 0, 0.32f},      // rock
    {90, 34, 0.22f, 0, 0.35f, 0.10f, 0.14f, 0, 0, 0.5f},       // Ton
    {64, 28, 0.32f, 0, 0.85f, 0.14f, 0.30f, 0, 0, 0.8f},       // Bomb
    {380, 190, 0.10f, 0.8f, 0.2f, 0.4f, 0.05f, 0, 0, 0.25f},   // zr
    {900, 280, 0.06f, 0.3f, 0.4f, 0.7f, 0.04f, 0, 0, 0.2f},    // srt
    {220, 110, 0.14f, 1.0f, 0.3f, 0.3f, 0.08f, 0, 0, 0.3f},    // Bzr
    {300, 290, 0.05f, 0, 0.25f, 0.6f, 0.02f, 0.7f, 0.20f, 0.5f},  // m1 .. m8: metal, rising
    {340, 330, 0.05f, 0, 0.25f, 0.6f, 0.02f, 0.7f, 0.22f, 0.5f},
    {390, 370, 0.05f, 0, 0.25f, 0.5f, 0.02f, 0.7f, 0.24f, 0.55f},
    {440, 420, 0.05f, 0, 0.25f, 0.5f, 0.02f, 0.7f, 0.26f, 0.55f},
    {500, 470, 0.05f, 0.2f, 0.25f, 0.5f, 0.02f, 0.7f, 0.28f, 0.6f},
    {560, 530, 0.05f, 0.2f, 0.25f, 0.5f, 0.02f, 0.7f, 0.30f, 0.6f},
    {640, 600, 0.04f, 0.2f, 0.25f, 0.4f, 0.02f, 0.7f, 0.32f, 0.65f},
    {720, 680, 0.04f, 0.3f, 0.25f, 0.4f, 0.02f, 0.7f, 0.35f, 0.7f},
};

// A small deterministic noise source.
struct Noise {
  uint32_t s;
  float Next() {
    s ^= s << 13, s ^= s >> 17, s ^= s << 5;
    return float(s & 0xffffff) / float(0x7fffff) - 1.0f;
  }
};

void Normalise(std::vector<float>& v, float peak) {
  float m = 0;
  for (float x : v) m = std::max(m, std::fabs(x));
  if (m > 0)
    for (float& x : v) x *= peak / m;
}

std::vector<float> MakeImpact(const Impact& p, int rate, uint32_t seed) {
  const int n = int(p.length * rate);
  std::vector<float> out(n);
  Noise noise{seed * 2654435761u + 7};
  float phase = 0, low = 0;
  for (int i = 0; i < n; ++i) {
    const float t = float(i) / rate;
    const float f = p.f1 + (p.f0 - p.f1) * std::exp(-t / (p.decay * 0.6f));
    phase += kTau * f / rate;
    float tone = std::sin(phase);
    if (p.square > 0) tone = tone * (1 - p.square) + (tone >= 0 ? 0.7f : -0.7f) * p.square;
    float v = tone * std::exp(-t / p.decay);
    low += (noise.Next() - low) * p.cutoff;
    v += low * p.noise * std::exp(-t / p.ndecay) * 2.5f;
    if (p.ring > 0) {
      const float r = std::exp(-t / p.ring_decay);
      v += p.ring * r * (std::sin(kTau * p.f0 * t) + 0.6f * std::sin(kTau * p.f0 * 2.76f * t) + 0.35f * std::sin(kTau * p.f0 * 5.4f * t)) / 1.95f;
    }
    const float attack = std::min(1.0f, t / 0.002f);
    const float tail = std::min(1.0f, (p.length - t) / 0.02f);
    out[i] = v * attack * tail;
  }
  Normalise(out, 0.8f);
  return out;
}

float Note(int semitones_from_a4) { return 440.0f * std::pow(2.0f, semitones_from_a4 / 12.0f); }

std::vector<float> MakeClick(int rate) {
  const int n = int(0.05f * rate);
  std::vector<float> out(n);
  for (int i = 0; i < n; ++i) {
    const float t = float(i) / rate;
    out[i] = (std::sin(kTau * 1500 * t) * 0.8f + std::sin(kTau * 2400 * t) * 0.3f) * std::exp(-t / 0.012f);
  }
  Normalise(out, 0.5f);
  return out;
}

std::vector<float> MakeLaunch(int rate) {
  const int n = int(0.38f * rate);
  std::vector<float> out(n);
  Noise noise{99};
  float low = 0, phase = 0;
  for (int i = 0; i < n; ++i) {
    const float t = float(i) / rate, u = t / 0.38f;
    const float cutoff = 0.03f + 0.35f * std::sin(u * 3.14159f);
    low += (noise.Next() - low) * cutoff;
    phase += kTau * (900 - 600 * u) / rate;
    out[i] = (low * 1.6f + std::sin(phase) * 0.25f) * std::sin(u * 3.14159f);
  }
  Normalise(out, 0.6f);
  return out;
}

std::vector<float> MakeDraw(int rate) {
  const int notes[] = {3, 7, 10, 15, 19};  // C5 E5 G5 C6 E6
  const float step = 0.09f, length = step * 5 + 0.5f;
  std::vector<float> out(size_t(length * rate), 0.0f);
  for (int k = 0; k < 5; ++k) {
    const float f = Note(notes[k]);
    const int start = int(k * step * rate);
    for (size_t i = start; i < out.size(); ++i) {
      const float t = float(i - start) / rate;
      out[i] += (std::sin(kTau * f * t) + 0.3f * std::sin(kTau * 2 * f * t)) * std::exp(-t / 0.25f) * std::min(1.0f, t / 0.004f);
    }
  }
  Normalise(out, 0.6f);
  return out;
}

// Eight bars of a calm pentatonic tune over a bass line; the loop is exactly 16 beats long and every
// note has died away before the end, so it joins without a click.
std::vector<float> MakeMusic(int rate) {
  const float beat = 0.5f;  // 120 beats per minute
  const int beats = 16;
  const int n = int(beat * beats * rate);
  std::vector<float> out(n, 0.0f);
  auto add = [&](float start, float len, float f, float level, float soft) {
    const int i0 = int(start * rate), i1 = std::min(n, int((start + len) * rate));
    for (int i = i0; i < i1; ++i) {
      const float t = float(i - i0) / rate;
      const float env = std::min(1.0f, t / 0.02f) * std::min(1.0f, (len - t) / 0.08f) * std::exp(-t / soft);
      // a soft triangle-ish tone: fundamental with a little of the third harmonic
      out[i] += level * env * (std::sin(kTau * f * t) + 0.12f * std::sin(kTau * 3 * f * t));
    }
  };
  const int melody[16] = {3, 5, 7, 10, 7, 5, 3, 0, 3, 7, 10, 12, 10, 7, 5, 3};  // C major pentatonic around C5
  for (int b = 0; b < 16; ++b) add(b * beat, beat * 0.95f, Note(melody[b]), 0.5f, 0.6f);
  const int bass[4] = {-21, -16, -14, -19};  // C3 F3 G3 D3
  for (int bar = 0; bar < 4; ++bar) add(bar * 4 * beat, 4 * beat * 0.97f, Note(bass[bar]), 0.45f, 2.0f);
  Normalise(out, 0.22f);
  return out;
}

}  // namespace

const std::vector<std::string>& SoundSynth::ImpactNames() {
  static const std::vector<std::string> names = {"Stone", "rock", "Ton", "Bomb", "zr", "srt", "Bzr", "m1",
                                                 "m2",    "m3",   "m4",  "m5",   "m6", "m7",  "m8"};
  return names;
}

const std::vector<std::string>& SoundSynth::ClipNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v = ImpactNames();
    for (const char* n : {"ButtonClick", "launchBomb", "GotchSound", "Music"}) v.push_back(n);
    return v;
  }();
  return names;
}

std::vector<float> SoundSynth::Make(const std::string& clip, int rate) {
  const auto& impacts = ImpactNames();
  for (size_t i = 0; i < impacts.size(); ++i)
    if (impacts[i] == clip) return MakeImpact(kImpacts[i], rate, uint32_t(i + 1));
  if (clip == "ButtonClick") return MakeClick(rate);
  if (clip == "launchBomb") return MakeLaunch(rate);
  if (clip == "GotchSound") return MakeDraw(rate);
  if (clip == "Music") return MakeMusic(rate);
  return {};
}

}  // namespace bombard::frontend
