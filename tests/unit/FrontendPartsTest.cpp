// The front end's pure parts: markup, hit-testing, text fitting and the synthesised clips.
#include <set>

#include "FrontendFixture.h"

namespace bombard::frontend {
namespace {

TEST(FrontendMarkup, ColourRunsAndBrokenTags) {
  const platform::Color w = platform::Color::White(), r{255, 0, 0, 255}, g{0, 255, 0, 255};
  struct Case {
    std::string text;
    std::vector<std::pair<std::string, platform::Color>> runs;
  } cases[] = {
      {"plain", {{"plain", w}}},
      {"a<color=#ff0000>b</color>c", {{"a", w}, {"b", r}, {"c", w}}},
      {"<color=#ff0000>x<color=#00ff00>y</color>z</color>", {{"x", r}, {"y", g}, {"z", r}}},
      {"<color=red>9</color>", {{"9", r}}},
      {"<color=#zz>x</color>", {{"<color=#zz>x", w}}},  // not a colour: left as written
      {"x</color>y", {{"xy", w}}},                       // a stray closing tag is dropped
      {"<b>굵게</b>", {{"<b>굵게</b>", w}}},
  };
  for (const Case& c : cases) {
    const auto runs = ParseMarkup(c.text, w);
    ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].first) << c.text;
      EXPECT_EQ(runs[i].color, c.runs[i].second) << c.text;
    }
  }
}

TEST(FrontendLayout, TopmostControlTakesTheFingerAndSmallOnesAreHitAt48) {
  platform::Services services;
  platform::Scene scene("t", services);
  GameObject* canvas = scene.NewObject("Canvas", nullptr);
  canvas->local_scale = {0.01f, 0.01f, 1};
  auto control = [&](const char* name, GameObject* parent, float x, float y, float w, float h) {
    GameObject* o = scene.NewObject(name, parent);
    o->local_position = {x, y, 0};
    o->width = w, o->height = h;
    o->button.emplace();
    return o;
  };
  GameObject* under = control("Under", canvas, 0, 0, 300, 300);
  GameObject* over = control("Over", canvas, 100, 0, 100, 100);   // drawn later: on top
  GameObject* tiny = control("Tiny", canvas, -300, 500, 20, 20);  // grows to 48x48
  GameObject* panel = scene.NewObject("Panel", canvas);           // a picture covering a corner
  panel->local_position = {-100, -100, 0};
  panel->width = panel->height = 100;
  panel->image.emplace();
  GameObject* icon = scene.NewObject("Icon", over);  // a picture inside a control
  icon->width = icon->height = 40;
  icon->image.emplace();
  // canvas point -> screen point: (x + 360, 640 - y)
  EXPECT_EQ(ScreenLayout::ControlAt(scene, 360 - 50, 640), under);
  EXPECT_EQ(ScreenLayout::ControlAt(scene, 360 + 130, 640 + 30), over);
  EXPECT_EQ(ScreenLayout::ControlAt(scene, 360 + 100, 640), over) << "the icon belongs to its control";
  EXPECT_EQ(ScreenLayout::ControlAt(scene, 360 - 100, 640 + 100), nullptr) << "the panel covers the control beneath";
  EXPECT_EQ(ScreenLayout::ControlAt(scene, 60 + 22, 140 - 22), tiny);
  EXPECT_EQ(ScreenLayout::ControlAt(scene, 60 + 26, 140), nullptr);
  EXPECT_EQ(ScreenLayout::ControlAt(scene, 700, 20), nullptr);
  over->SetActive(false);
  EXPECT_EQ(ScreenLayout::ControlAt(scene, 360 + 130, 640 + 30), under) << "a hidden control takes no finger";
  const ScreenBox b = ScreenLayout::BoxOf(*over);
  EXPECT_FLOAT_EQ(b.cx, 460);
  EXPECT_FLOAT_EQ(b.cy, 640);
  EXPECT_FLOAT_EQ(b.w, 100);
}

TEST_F(FrontendTest, TextShrinksOrWrapsIntoItsBoxAndSaysWhenItCannot) {
  Open();
  TextRenderer& t = game_->text();
  const TextFit natural = t.Fit("골드가 부족합니다.", 32, 0, 0);
  EXPECT_EQ(natural.size, 32);
  EXPECT_EQ(natural.lines, 1);
  struct Case {
    std::string text;
    float size, w, h;
    bool fits;
    int lines;  // 0: any
  } cases[] = {
      {"골드가 부족합니다.", 32, float(natural.width), 40, true, 1},    // exactly wide enough
      {"골드가 부족합니다.", 32, natural.width * 0.85f, 40, true, 1},   // a little shrink, one line
      {"크리스탈이 부족합니다. 티켓이 부족합니다.", 32, 200, 120, true, 0},  // wraps into a tall box
      {"9999양 9999자", 40, 160, 40, true, 1},
      {"가나다라마바사아자차카타파하가나다라마바사", 32, 40, 10, false, 0},  // impossible
  };
  for (const Case& c : cases) {
    const TextFit f = t.Fit(c.text, c.size, c.w, c.h);
    EXPECT_EQ(f.fits, c.fits) << c.text << " in " << c.w << "x" << c.h;
    if (!c.fits) continue;
    EXPECT_LE(f.width, c.w + 0.5f) << c.text;
    EXPECT_LE(f.height, c.h + 0.5f) << c.text;
    if (c.lines) {
      EXPECT_EQ(f.lines, c.lines) << c.text;
    }
  }
}

TEST(FrontendSound, EveryClipIsMadeAndTheImpactsAreDistinct) {
  const int rate = 22050;
  std::vector<std::vector<float>> impacts;
  for (const std::string& name : SoundSynth::ClipNames()) {
    const std::vector<float> v = SoundSynth::Make(name, rate);
    ASSERT_GT(v.size(), size_t(rate / 50)) << name;
    float peak = 0;
    for (float x : v) peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 0.1f) << name;
    EXPECT_LE(peak, 1.0f) << name;
    EXPECT_EQ(v, SoundSynth::Make(name, rate)) << name << " differs between two makings";
  }
  ASSERT_EQ(SoundSynth::ImpactNames().size(), 15u);
  for (const std::string& name : SoundSynth::ImpactNames()) impacts.push_back(SoundSynth::Make(name, rate));
  // No two impacts sound alike: their normalised correlation stays well below 1.
  for (size_t a = 0; a < impacts.size(); ++a)
    for (size_t b = a + 1; b < impacts.size(); ++b) {
      const size_t n = std::min(impacts[a].size(), impacts[b].size());
      double ab = 0, aa = 0, bb = 0;
      for (size_t i = 0; i < n; ++i) ab += impacts[a][i] * impacts[b][i], aa += impacts[a][i] * impacts[a][i], bb += impacts[b][i] * impacts[b][i];
      EXPECT_LT(std::fabs(ab) / std::sqrt(aa * bb), 0.9) << SoundSynth::ImpactNames()[a] << " and " << SoundSynth::ImpactNames()[b];
    }
  EXPECT_TRUE(SoundSynth::Make("NoSuchClip", rate).empty());
}

// The loudness of a clip as heard: RMS from the first to the last sample above 1 % of the peak.
double HeardRmsDb(const std::vector<float>& v) {
  float peak = 0;
  for (float x : v) peak = std::max(peak, std::fabs(x));
  size_t a = 0, b = v.size();
  while (a < b && std::fabs(v[a]) < 0.01f * peak) ++a;
  while (b > a && std::fabs(v[b - 1]) < 0.01f * peak) --b;
  double sum = 0;
  for (size_t i = a; i < b; ++i) sum += double(v[i]) * v[i];
  return b > a ? 10 * std::log10(sum / double(b - a)) : -300;
}

// No effect is louder than another by more than 3 dB, the feedback cues included, at the rates
// the device may open at.
TEST(FrontendSound, EveryEffectIsWithinThreeDecibelsOfTheOthers) {
  for (int rate : {22050, 44100, 48000}) {
    double loudest = -300, quietest = 0;
    std::string loud, quiet;
    int effects = 0;
    for (const std::string& name : SoundSynth::ClipNames()) {
      if (name == "Music") continue;
      const double db = HeardRmsDb(SoundSynth::Make(name, rate));
      if (db > loudest) loudest = db, loud = name;
      if (db < quietest) quietest = db, quiet = name;
      ++effects;
    }
    EXPECT_EQ(effects, 25) << "15 impacts, 3 controls' sounds and 7 feedback cues";
    EXPECT_LE(loudest - quietest, 3.0) << "at " << rate << " Hz: " << loud << " " << loudest << " dB, " << quiet << " " << quietest << " dB";
    EXPECT_GT(quietest, -30.0) << quiet << " is hardly heard";
  }
  // Every cue has a clip, distinct from the others'.
  std::set<std::vector<float>> cues;
  for (int k = 0; k < platform::kFeedbackKinds; ++k) {
    const char* clip = platform::FeedbackClip(platform::Feedback(k));
    EXPECT_FALSE(SoundSynth::Make(clip, 22050).empty()) << clip;
    cues.insert(SoundSynth::Make(clip, 22050));
  }
  EXPECT_EQ(cues.size(), size_t(platform::kFeedbackKinds));
}

// The music runs at least a minute, in sections that differ, and its end meets its start as
// smoothly as any two neighbouring samples meet inside it.
TEST(FrontendSound, TheMusicIsAMinuteLongAndLoopsWithoutAClick) {
  const int rate = 22050;
  const std::vector<float> music = SoundSynth::Make("Music", rate);
  EXPECT_GE(double(music.size()) / rate, 60.0);
  std::vector<float> steps;
  for (size_t i = 1; i < music.size(); ++i) steps.push_back(std::fabs(music[i] - music[i - 1]));
  std::sort(steps.begin(), steps.end());
  const float usual = steps[steps.size() * 999 / 1000];  // the 99.9th percentile of steps inside
  EXPECT_LE(std::fabs(music.front() - music.back()), usual) << "the loop clicks where it joins";
  EXPECT_LT(std::fabs(music.front() - music.back()), 0.02f);
  // The quarters of the loop are not one another's copies: no bar repeats for a whole minute.
  const size_t q = music.size() / 4;
  for (size_t a = 0; a < 4; ++a)
    for (size_t b = a + 1; b < 4; ++b) {
      double ab = 0, aa = 0, bb = 0;
      for (size_t i = 0; i < q; ++i) ab += music[a * q + i] * music[b * q + i], aa += music[a * q + i] * music[a * q + i], bb += music[b * q + i] * music[b * q + i];
      EXPECT_LT(std::fabs(ab) / std::sqrt(aa * bb), 0.8) << "quarters " << a << " and " << b;
    }
  // Quieter than the effects, so they are heard over it.
  EXPECT_LT(HeardRmsDb(music), HeardRmsDb(SoundSynth::Make("ButtonClick", rate)) - 4);
}

}  // namespace
}  // namespace bombard::frontend
