// The front end's pure parts: markup, hit-testing, text fitting and the synthesised clips.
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
  const std::vector<float> music = SoundSynth::Make("Music", rate);
  EXPECT_LT(std::fabs(music.front() - music.back()), 0.02f) << "the music loop clicks where it joins";
  EXPECT_TRUE(SoundSynth::Make("NoSuchClip", rate).empty());
}

}  // namespace
}  // namespace bombard::frontend
