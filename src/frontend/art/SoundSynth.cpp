#include "frontend/art/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/services/Audio.h"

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

// --- Feedback cues: short, bright, each its own shape ---

// A tone of `f` Hz from `start` s for `len` s into `out`: sine with `bright` of a square added, a
// 3 ms attack and a fade with time constant `decay`, ending softly at `len`.
void Tone(std::vector<float>& out, int rate, float start, float len, float f, float level, float decay, float bright = 0,
          float sweep_to = 0) {
  const int i0 = int(start * rate), n = int(out.size());
  const int i1 = std::min(n, i0 + int(len * rate));
  float phase = 0;
  for (int i = i0; i < i1; ++i) {
    const float t = float(i - i0) / rate;
    const float freq = sweep_to > 0 ? f + (sweep_to - f) * (t / len) : f;
    phase += kTau * freq / rate;
    float v = std::sin(phase);
    if (bright > 0) v = v * (1 - bright) + (v >= 0 ? 0.6f : -0.6f) * bright;
    const float env = std::min(1.0f, t / 0.003f) * std::exp(-t / decay) * std::min(1.0f, (len - t) / 0.015f);
    out[i] += level * env * v;
  }
}

// A bell: inharmonic partials over a fundamental, fading.
void Bell(std::vector<float>& out, int rate, float start, float f, float level, float decay) {
  const float partials[][2] = {{1, 1}, {2.0f, 0.5f}, {2.76f, 0.35f}, {5.4f, 0.18f}};
  for (const auto& p : partials) Tone(out, rate, start, std::min(decay * 5, 1.5f), f * p[0], level * p[1], decay / p[0] * 1.5f);
}

// A burst of filtered noise.
void Burst(std::vector<float>& out, int rate, float start, float len, float level, float cutoff, float decay, uint32_t seed) {
  Noise noise{seed};
  float low = 0;
  const int i0 = int(start * rate), i1 = std::min(int(out.size()), i0 + int(len * rate));
  for (int i = i0; i < i1; ++i) {
    const float t = float(i - i0) / rate;
    low += (noise.Next() - low) * cutoff;
    out[i] += level * low * std::exp(-t / decay) * std::min(1.0f, (len - t) / 0.01f);
  }
}

std::vector<float> MakeCue(platform::Feedback kind, int rate) {
  using platform::Feedback;
  std::vector<float> out;
  auto length = [&](float seconds) { out.assign(size_t(seconds * rate), 0.0f); };
  switch (kind) {
    case Feedback::Kill:  // a low pop with a puff, and a small bright ping on top
      length(0.42f);
      Tone(out, rate, 0, 0.25f, 220, 0.9f, 0.06f, 0.2f, 55);
      Burst(out, rate, 0, 0.3f, 0.9f, 0.25f, 0.05f, 11);
      Tone(out, rate, 0.04f, 0.35f, Note(19), 0.35f, 0.08f);  // E6
      break;
    case Feedback::BossWin:  // a quick rising fanfare and a held, shimmering chord
      length(1.3f);
      for (int k = 0; k < 4; ++k) Tone(out, rate, k * 0.08f, 0.3f, Note(std::array<int, 4>{-2, 2, 5, 10}[k]), 0.5f, 0.12f, 0.3f);
      for (int n : {10, 14, 17, 22}) Tone(out, rate, 0.32f, 0.95f, Note(n), 0.28f, 0.45f, 0.15f);  // G5 B5 D6 G6
      Bell(out, rate, 0.32f, Note(22), 0.25f, 0.3f);
      break;
    case Feedback::Coin:  // two quick square-ish notes, up a fourth
      length(0.32f);
      Tone(out, rate, 0, 0.07f, Note(14), 0.6f, 0.2f, 0.5f);           // B5
      Tone(out, rate, 0.065f, 0.25f, Note(19), 0.6f, 0.09f, 0.5f);     // E6
      break;
    case Feedback::Mission:  // a warm chord struck like a chime
      length(0.75f);
      for (int n : {3, 7, 10}) Bell(out, rate, 0, Note(n), 0.4f, 0.22f);   // C5 E5 G5
      Bell(out, rate, 0.09f, Note(15), 0.35f, 0.2f);                        // C6
      break;
    case Feedback::Upgrade:  // a rising sweep that lands on a sparkle
      length(0.34f);
      Tone(out, rate, 0, 0.2f, 330, 0.7f, 0.3f, 0.25f, 990);
      Bell(out, rate, 0.17f, Note(22), 0.3f, 0.06f);
      break;
    case Feedback::Equip:  // a short clack and a metallic ring
      length(0.38f);
      Burst(out, rate, 0, 0.04f, 1.2f, 0.6f, 0.008f, 23);
      Bell(out, rate, 0.01f, 1180, 0.5f, 0.07f);
      Tone(out, rate, 0, 0.12f, 140, 0.5f, 0.03f);
      break;
    case Feedback::ShopGrant:  // two bell dings and a run of sparkles
      length(0.62f);
      Bell(out, rate, 0, Note(15), 0.45f, 0.12f);       // C6
      Bell(out, rate, 0.1f, Note(22), 0.45f, 0.14f);    // G6
      for (int k = 0; k < 5; ++k) Tone(out, rate, 0.2f + k * 0.05f, 0.12f, Note(27 + 2 * k), 0.12f, 0.04f);
      break;
  }
  return out;
}

// --- The music: 28 bars in four sections, about 67 s, played as a stream ---

// The score: every note of the loop, from the chords, bass, tune and ticks.
std::vector<MusicStream::Note> Compose(int rate, int64_t* length) {
  using N = MusicStream::Note;
  const float beat = 0.6f, bar = 4 * beat;  // 100 beats a minute, four to the bar
  // Chords as the semitones of their root from A4 and whether minor: C Am F G, and others.
  struct Chord { int root; bool minor; };
  const Chord C{-9, false}, Am{0, true}, F{-4, false}, G{-2, false}, Em{-5, true}, Dm{-7, true};
  // A (8): home; B (8): the minor side; A' (8): home again, the tune varied; C (4): a turn back.
  const std::vector<Chord> chords = {C, Am, F, G, C, Am, Dm, G,   Am, F, C, G, F, G, Em, Am,
                                     C, Am, F, G, C, Em, F, G,    F, G, Em, G};
  const int bars = int(chords.size());
  *length = int64_t(bars * bar * rate);
  std::vector<N> notes;
  auto tone = [&](float start, float len, float f, float level, float attack, float decay, float harm, float vibrato = 0) {
    N n;
    n.start = int64_t(start * rate), n.count = int32_t(len * rate);
    n.f = f, n.level = level, n.attack = attack, n.decay = decay, n.harm = harm, n.vibrato = vibrato;
    notes.push_back(n);
  };
  Noise pick{4242};
  auto roll = [&](int m) { return int((pick.Next() + 1) * 0.5f * m) % m; };
  for (int b = 0; b < bars; ++b) {
    const Chord ch = chords[size_t(b)];
    const float t0 = b * bar;
    const int third = ch.minor ? 3 : 4;
    const int tones[3] = {ch.root, ch.root + third, ch.root + 7};
    const int section = b < 8 ? 0 : b < 16 ? 1 : b < 24 ? 2 : 3;
    // Pad: the chord held softly through the bar, an octave below the tune.
    for (int t : tones) tone(t0, bar * 1.02f, Note(t), 0.09f, 0.35f, 3.0f, 0.05f);
    // Bass: root on beat 1, fifth on beat 3 (the B section walks on every beat).
    const int bass_steps = section == 1 ? 4 : 2;
    for (int k = 0; k < bass_steps; ++k) {
      const int note = (k % 2 == 0) ? ch.root : ch.root + 7;
      tone(t0 + k * bar / bass_steps, bar / bass_steps * 0.9f, Note(note - 12), 0.32f, 0.01f, 0.5f, 0.25f);
    }
    // Tune: chord tones and a passing note per beat, chosen from the section's own pattern; the
    // last bar of each section rests on the root.
    static const int kRhythm[4][8] = {
        {1, 0, 1, 1, 1, 0, 1, 0}, {1, 1, 0, 1, 1, 0, 1, 1}, {1, 0, 1, 1, 0, 1, 1, 0}, {1, 0, 0, 1, 1, 0, 1, 0}};
    const bool cadence = (b % 8 == 7) || b == bars - 1;
    for (int e = 0; e < 8; ++e) {  // eighth notes
      if (!kRhythm[section][e]) continue;
      if (cadence && e > 2) break;
      int note = cadence ? tones[0] + 12 : tones[roll(3)] + 12;
      if (!cadence && e % 2 == 1 && roll(3) == 0) note += (roll(2) ? 2 : -1);  // a passing step
      const float len = cadence ? bar * 0.7f : beat * 0.5f * (kRhythm[section][(e + 1) % 8] ? 0.9f : 1.8f);
      const float level = section == 3 ? 0.16f : 0.2f;
      tone(t0 + e * beat / 2, len, Note(note), level, 0.015f, 0.6f, 0.15f, 0.004f);
    }
    // A light tick on the off-beats, away in the quiet fourth section.
    if (section != 3)
      for (int k = 0; k < 4; ++k) {
        N n;
        n.start = int64_t((t0 + k * beat + beat / 2) * rate), n.count = int32_t(0.06f * rate);
        n.level = 0.12f, n.hat = true, n.seed = uint32_t(b * 4 + k + 1);
        notes.push_back(n);
      }
  }
  std::stable_sort(notes.begin(), notes.end(), [](const N& a, const N& b) { return a.start < b.start; });
  return notes;
}

// The loudness of a clip where it is heard: the root mean square of its samples from the first to
// the last one above 1 % of its peak (the silence a tail fades into does not count).
float AudibleRms(const std::vector<float>& v) {
  float peak = 0;
  for (float x : v) peak = std::max(peak, std::fabs(x));
  if (peak <= 0) return 0;
  size_t first = 0, last = v.size();
  while (first < v.size() && std::fabs(v[first]) < 0.01f * peak) ++first;
  while (last > first && std::fabs(v[last - 1]) < 0.01f * peak) --last;
  double sum = 0;
  for (size_t i = first; i < last; ++i) sum += double(v[i]) * v[i];
  return last > first ? float(std::sqrt(sum / double(last - first))) : 0;
}

// Every effect to the same loudness, so no clip stands out over the others; a clip whose peak that
// would push past kMostPeak is held at it (a little quieter, well within the clips' 3 dB).
void Balance(std::vector<float>& v) {
  constexpr float kLoudness = 0.13f, kMostPeak = 0.95f;
  const float rms = AudibleRms(v);
  if (rms <= 0) return;
  float gain = kLoudness / rms, peak = 0;
  for (float x : v) peak = std::max(peak, std::fabs(x));
  gain = std::min(gain, kMostPeak / peak);
  for (float& x : v) x *= gain;
}

}  // namespace

std::vector<float> SoundSynth::MakeEffect(const std::string& clip, int rate) {
  const auto& impacts = ImpactNames();
  for (size_t i = 0; i < impacts.size(); ++i)
    if (impacts[i] == clip) return MakeImpact(kImpacts[i], rate, uint32_t(i + 1));
  if (clip == "ButtonClick") return MakeClick(rate);
  if (clip == "launchBomb") return MakeLaunch(rate);
  if (clip == "GotchSound") return MakeDraw(rate);
  for (int k = 0; k < platform::kFeedbackKinds; ++k)
    if (clip == platform::FeedbackClip(platform::Feedback(k))) return MakeCue(platform::Feedback(k), rate);
  return {};
}

const std::vector<std::string>& SoundSynth::ImpactNames() {
  static const std::vector<std::string> names = {"Stone", "rock", "Ton", "Bomb", "zr", "srt", "Bzr", "m1",
                                                 "m2",    "m3",   "m4",  "m5",   "m6", "m7",  "m8"};
  return names;
}

const std::vector<std::string>& SoundSynth::ClipNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v = ImpactNames();
    for (const char* n : {"ButtonClick", "launchBomb", "GotchSound"}) v.push_back(n);
    for (int k = 0; k < platform::kFeedbackKinds; ++k) v.push_back(platform::FeedbackClip(platform::Feedback(k)));
    v.push_back("Music");
    return v;
  }();
  return names;
}

MusicStream::MusicStream(int rate, float gain) : rate_(rate), gain_(gain) { notes_ = Compose(rate, &length_); }

MusicStream::MusicStream(int rate) : MusicStream(rate, 1) {
  // The level is found at a low rate: the same level in a fraction of the time.
  const float peak = PeakAt(std::min(rate, 11025));
  gain_ = peak > 0 ? 0.22f / peak : 1;
}

float MusicStream::PeakAt(int rate) {
  MusicStream probe(rate, 1);
  std::vector<float> chunk(4096);
  float peak = 0;
  for (int round = 0; round < 2; ++round)  // the first round sets the notes ringing across the join
    for (int64_t done = 0; done < probe.length_; done += int64_t(chunk.size())) {
      const size_t n = size_t(std::min<int64_t>(int64_t(chunk.size()), probe.length_ - done));
      probe.Fill(chunk.data(), n);
      if (round == 1)
        for (size_t i = 0; i < n; ++i) peak = std::max(peak, std::fabs(chunk[i]));
    }
  return peak;
}

void MusicStream::Fill(float* out, size_t n) {
  for (size_t i = 0; i < n; ++i) out[i] = Next() * gain_;
}

float MusicStream::Next() {
  if (pos_ == length_) pos_ = 0, next_ = 0;
  while (next_ < notes_.size() && notes_[next_].start == pos_) {
    const Note& note = notes_[next_++];
    Voice v{next_ - 1};
    const double step = kTau * double(note.f) / rate_;
    v.cs = std::cos(step), v.ss = std::sin(step);
    v.fade = std::exp(-1.0f / (note.decay * float(rate_)));
    v.noise = note.seed;
    voices_.push_back(v);
  }
  ++pos_;
  float sum = 0;
  for (Voice& v : voices_) {
    const Note& note = notes_[v.note];
    const float t = float(v.k) / float(rate_);
    if (note.hat) {
      // The noise's high part, fading fast: a soft tick.
      Noise noise{v.noise};
      const float x = noise.Next();
      v.noise = noise.s;
      sum += note.level * (x - v.prev) * std::exp(-t / 0.012f);
      v.prev = x;
    } else {
      // The tone by rotation (one step a sample), its harmonics from the angle formulas.
      double sv = v.s, cv = v.c;
      if (note.vibrato > 0) {  // a slow wobble of the pitch: the phase moved by a small sine
        const double wob = note.vibrato * std::min(1.0f, t / 0.3f) * std::sin(kTau * 5.0f * t) * 30.0;
        const double cw = std::cos(wob), sw = std::sin(wob);
        sv = v.s * cw + v.c * sw, cv = v.c * cw - v.s * sw;
      }
      const float s1 = float(sv), s2 = float(2 * sv * cv), s3 = 3 * s1 - 4 * s1 * s1 * s1;
      const float len = float(note.count) / float(rate_);
      const float env = std::min(1.0f, t / note.attack) * v.env * std::min(1.0f, (len - t) / 0.06f);
      sum += note.level * env * (s1 + note.harm * s2 + note.harm * 0.4f * s3);
      v.env *= v.fade;
      const double nc = v.c * v.cs - v.s * v.ss, ns = v.s * v.cs + v.c * v.ss;
      v.c = nc, v.s = ns;
    }
    ++v.k;
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [this](const Voice& v) { return v.k >= notes_[v.note].count; }),
                voices_.end());
  return sum;
}

std::vector<float> SoundSynth::Make(const std::string& clip, int rate) {
  if (clip == "Music") {
    // One time round as it sounds from the second on: the first sets the notes ringing across
    // the join.
    MusicStream music(rate);
    std::vector<float> out(size_t(music.loop_length()));
    music.Fill(out.data(), out.size());
    music.Fill(out.data(), out.size());
    return out;
  }
  std::vector<float> out = MakeEffect(clip, rate);
  Balance(out);
  return out;
}

float SoundSynth::Loudness(const std::vector<float>& samples) { return AudibleRms(samples); }

}  // namespace bombard::frontend
