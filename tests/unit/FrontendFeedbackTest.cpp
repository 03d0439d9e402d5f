// Feedback the player sees and hears: the flashes of the cues over the window, and the volume
// sliders of the settings screen reaching the mixer.
#include <SDL2/SDL_mixer.h>

#include <atomic>

#include "FrontendFixture.h"
#include "combat/CombatTextManage.h"
#include "combat/Monster.h"
#include "combat/StarCoin.h"
#include "shell/SoundVolume.h"

namespace bombard::frontend {
namespace {

// What the mixer sends to the device, measured after every channel is mixed.
struct Output {
  std::atomic<double> squares{0};
  std::atomic<int64_t> samples{0};
  static void Hear(void* self, Uint8* stream, int len) {
    auto* o = static_cast<Output*>(self);
    const auto* s = reinterpret_cast<const int16_t*>(stream);
    double sum = 0;
    for (int i = 0; i < len / 2; ++i) sum += double(s[i]) * s[i];
    o->squares = o->squares + sum;
    o->samples += len / 2;
  }
  // The RMS (of full scale) of what is sent while `wait` runs.
  double During(const std::function<void()>& wait) {
    squares = 0, samples = 0;
    wait();
    return samples > 0 ? std::sqrt(squares / double(samples)) / 32767 : -1;
  }
};

// A step of a slider moved with the mouse changes the stored key and the mixer's volume at once;
// the rules' full-volume plays leave it there; a new window on the same store starts at it.
TEST_F(FrontendTest, AVolumeSliderSetsTheStoredLevelAndTheMixersVolume) {
  // The clips are made in the background and the music starts when they are: frames until then.
  auto music_started = [&] {
    for (int i = 0; i < 500 && !game_->audio().MusicPlaying(); ++i) Frames(1), SDL_Delay(10);
    return game_->audio().MusicPlaying();
  };
  for (auto [w, h] : {std::pair{int(kCanvasW), int(kCanvasH)}, std::pair{405, 720}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    game_.reset();
    fs::remove_all(dir_ / "progress.db");
    OpenPlaying(w, h);
    ASSERT_TRUE(game_->audio().available()) << game_->audio().problem();
    ASSERT_TRUE(music_started()) << "the music never started";
    EXPECT_EQ(game_->audio().MixerVolume(platform::Channel::Music), MIX_MAX_VOLUME);
    // The music is heard (it is made as it plays, over its channel's silence).
    Output out;
    Mix_SetPostMix(&Output::Hear, &out);
    auto listen = [&] { for (int i = 0; i < 20; ++i) Frames(1), SDL_Delay(15); };
    const double music_full = out.During(listen);
    EXPECT_GT(music_full, 0.005) << "no music comes out of the mixer";
    // The settings screen, through the sub-menu as a player opens it.
    if (!ControlFor("MainMenuOpen", 7)) Click(*ControlFor("SubMenuopcl"), w);
    ASSERT_TRUE(ControlFor("MainMenuOpen", 7));
    Click(*ControlFor("MainMenuOpen", 7), w);
    Frames(30);
    SoundVolume* volume = Scene().Find<SoundVolume>();
    ASSERT_TRUE(volume);
    ASSERT_EQ(volume->EffectsSteps.size(), 11u);
    LookAt("volume-settings", w);

    Click(*volume->EffectsSteps[3], w);
    EXPECT_FLOAT_EQ(game_->store().GetFloat(SoundVolume::kEffectsKey, -1), 0.3f);
    EXPECT_FLOAT_EQ(game_->audio().Level(platform::Channel::Effects), 0.3f);
    EXPECT_EQ(game_->audio().MixerVolume(platform::Channel::Effects), 38);  // 0.3 of 128
    EXPECT_EQ(volume->EffectsText->label->text, "효과음 30%");
    // A bomb: the rules set the effects to full volume for its sounds; the slider still holds.
    PressKey(SDLK_SPACE);
    Frames(5);
    EXPECT_FLOAT_EQ(game_->audio().Volume(platform::Channel::Effects), 1.0f);
    EXPECT_EQ(game_->audio().MixerVolume(platform::Channel::Effects), 38);

    Click(*volume->MusicSteps[5], w);
    EXPECT_FLOAT_EQ(game_->store().GetFloat(SoundVolume::kMusicKey, -1), 0.5f);
    EXPECT_EQ(game_->audio().MixerVolume(platform::Channel::Music), 64);
    Click(*volume->MusicSteps[0], w);
    Click(*volume->EffectsSteps[0], w);
    Frames(30);  // the last clicks have rung out
    EXPECT_LT(out.During(listen), music_full / 20) << "the music goes on at level 0";
    Mix_SetPostMix(nullptr, nullptr);
    Click(*volume->EffectsSteps[3], w);
    Click(*volume->MusicSteps[5], w);
    // The music switch still mutes; turned back on, the music comes back at the slider's level.
    Click(*ControlFor("BackGroundSound"), w);
    EXPECT_TRUE(game_->audio().Muted(platform::Channel::Music));
    Click(*ControlFor("BackGroundSound"), w);
    EXPECT_FALSE(game_->audio().Muted(platform::Channel::Music));
    EXPECT_EQ(game_->audio().MixerVolume(platform::Channel::Music), 64);
    Frames(30);
    LookAt("volume-moved", w);

    // After a restart, from the intro on.
    game_.reset();
    Open(1, "", w, h);
    std::string error;
    ASSERT_TRUE(game_->LoadScene("Intro", &error)) << error;
    ASSERT_TRUE(music_started()) << "the music never started";
    EXPECT_FLOAT_EQ(game_->audio().Level(platform::Channel::Effects), 0.3f);
    EXPECT_EQ(game_->audio().MixerVolume(platform::Channel::Music), 64);
    EXPECT_EQ(game_->audio().MixerVolume(platform::Channel::Effects), 38);
  }
}

// A slider moved in a recorded session is written as the tap on its step, and the replay stores the
// same level.
TEST_F(FrontendTest, AVolumeStepTappedInARecordedSessionReplays) {
  const std::string record = (dir_ / "session.scn").string();
  Open(1, record);
  Load();
  CloseHelp();
  Frames(5);
  if (!ControlFor("MainMenuOpen", 7)) Click(*ControlFor("SubMenuopcl"));
  Click(*ControlFor("MainMenuOpen", 7));
  Frames(30);
  SoundVolume* volume = Scene().Find<SoundVolume>();
  ASSERT_TRUE(volume);
  Click(*volume->MusicSteps[4]);
  Frames(5);
  EXPECT_FLOAT_EQ(game_->store().GetFloat(SoundVolume::kMusicKey, -1), 0.4f);
  ExpectRecordingReplays(record, {"tap SoundVolume.MusicSteps[4]"});
}

// A burst of cues plays on channels of their own: the game's sounds keep all fifteen of theirs.
TEST_F(FrontendTest, ABurstOfCuesLeavesTheGamesSoundsTheirChannels) {
  OpenPlaying(int(kCanvasW), int(kCanvasH));
  ASSERT_TRUE(game_->audio().available()) << game_->audio().problem();
  for (int i = 0; i < 500 && !game_->audio().MusicPlaying(); ++i) Frames(1), SDL_Delay(10);
  ASSERT_TRUE(game_->audio().MusicPlaying());
  for (int i = 0; i < 12; ++i) game_->audio().Cue(platform::Feedback::BossWin, 360, 640);
  for (int i = 0; i < 15; ++i) game_->audio().Play(platform::Channel::Effects, "GotchSound");
  int cues = 0, game = 0;
  for (int ch = 1; ch < Mix_AllocateChannels(-1); ++ch) (ch <= 4 ? cues : game) += Mix_Playing(ch);
  EXPECT_EQ(cues, 4);
  EXPECT_EQ(game, 15);
  EXPECT_EQ(game_->audio().Heard("GotchSound"), 15);
}

// Pixels of roughly `c` (each channel within 40) inside a canvas box of the frame.
int Near(const std::vector<uint32_t>& pixels, int w, int h, const ScreenBox& b, int r, int g, int bl) {
  struct {
    const std::vector<uint32_t>& pixels;
    int w, h;
  } f{pixels, w, h};
  const double k = double(f.w) / kCanvasW;
  int n = 0;
  for (int y = std::max(0, int(b.top() * k)); y < int((b.top() + b.h) * k) && y < f.h; ++y)
    for (int x = std::max(0, int(b.left() * k)); x < int((b.left() + b.w) * k) && x < f.w; ++x) {
      const uint32_t p = f.pixels[size_t(y) * f.w + x];
      n += std::abs(Channel(p, 16) - r) < 40 && std::abs(Channel(p, 8) - g) < 40 && std::abs(Channel(p, 0) - bl) < 40;
    }
  return n;
}

// An upgrade bought flashes its green chevrons over its line and a kill its orange burst where the
// monster fell; when the flash is over, drawing only what changed leaves exactly the pixels of a
// whole drawing (nothing of the flash stays behind).
TEST_F(FrontendTest, ActionsThatPayOffFlashAndTheFlashLeavesNothingBehind) {
  for (auto [w, h] : {std::pair{int(kCanvasW), int(kCanvasH)}, std::pair{405, 720}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    game_.reset();
    fs::remove_all(dir_ / "progress.db");
    OpenPlaying(w, h);
    auto NearIn = [&](const ScreenBox& b, int r, int g, int bl) {
      const Frame f = Draw();
      return Near(f.pixels, f.w, f.h, b, r, g, bl);
    };
    game_->store().SetFloat("Gold", 1e6f);
    Click(*ControlFor("MainMenuOpen", 0), w);
    Frames(30);
    GameObject* line = Scene().FindPath("Canvas/Menu/Strengthen/Lines/DamageLine/DamageButton");
    ASSERT_TRUE(line);
    ScreenBox around = ScreenLayout::BoxOf(*line);
    around.h += 200;
    around.cy -= 80;
    const int before = NearIn(around, 140, 255, 160);
    Click(*line, w);
    EXPECT_GE(game_->feedback().live(), 1u);
    Frames(4);
    EXPECT_GT(NearIn(around, 140, 255, 160), before + 100) << "no green chevrons over the line";
    LookAt("feedback-upgrade", w);
    Frames(int(FeedbackLayer::Duration(platform::Feedback::Upgrade) / kStep) + 2);
    EXPECT_EQ(game_->feedback().live(), 0u);
    std::vector<uint32_t> drawn, whole;
    int fw = 0, fh = 0;
    ASSERT_TRUE(game_->ReadFrameAndWholeRedraw(&drawn, &whole, &fw, &fh));
    EXPECT_TRUE(drawn == whole) << "the flash left pixels behind";
    Click(*ControlFor("MainMenuOpen", 0), w);  // closes the panel
    Frames(30);

    // A kill on the open field.
    Monster* monster = Scene().Find<Monster>();
    ASSERT_TRUE(monster && monster->Hp_Bar && monster->Hp_Bar->slider);
    monster->Hp_Bar->slider->SetValue(1);
    const ScreenBox at = ScreenLayout::BoxOf(monster->object());
    PressKey(SDLK_SPACE);
    bool flashed = false;
    for (int i = 0; i < 120 && !flashed; ++i) {
      Frames(1);
      flashed = game_->feedback().live() > 0;
    }
    ASSERT_TRUE(flashed) << "the kill gave no flash; kills cued: " << game_->audio().Cues(platform::Feedback::Kill)
                         << ", the field shows there: " << FeedbackLayer::FieldShowsAt(Scene(), at.cx, at.cy);
    Frames(3);
    ScreenBox burst = at;
    burst.w = burst.h = 220;
    EXPECT_GT(NearIn(burst, 255, 170, 60), 50) << "no orange burst where the monster fell";
    LookAt("feedback-kill", w);
    Frames(40);
    ASSERT_TRUE(game_->ReadFrameAndWholeRedraw(&drawn, &whole, &fw, &fh));
    EXPECT_TRUE(drawn == whole) << "the kill's flash left pixels behind";

    // A rusty coin picked up: its gold flash where the finger took it.
    Frames(60);
    ASSERT_TRUE(CombatTextManage::Instance());
    CombatTextManage::Instance()->CoinStart();
    Frames(20);
    StarCoin* coin = Scene().Find<StarCoin>();
    ASSERT_TRUE(coin);
    const ScreenBox coin_at = ScreenLayout::BoxOf(coin->button ? *coin->button : coin->object());
    Click(coin->button ? *coin->button : coin->object(), w);
    EXPECT_EQ(game_->audio().Cues(platform::Feedback::Coin), 1);
    EXPECT_EQ(game_->feedback().live(), 1u) << "the coin gave no flash";
    ScreenBox sparkle = coin_at;
    sparkle.w = sparkle.h = 140;
    Frames(2);
    EXPECT_GT(NearIn(sparkle, 255, 210, 70), 30) << "no gold ring where the coin was taken";
    LookAt("feedback-coin", w);
  }
}

// Every kind of flash, drawn where its action happens (pictures with BOMBARD_SHOTS=DIR), and each
// gone by its own end.
TEST_F(FrontendTest, EveryKindOfFlashIsDrawnAndEnds) {
  OpenPlaying(int(kCanvasW), int(kCanvasH));
  struct Case {
    platform::Feedback kind;
    const char* name;
    int menu;  // the panel open behind it, -1 none
    float x, y;
  } cases[] = {
      {platform::Feedback::Kill, "kill", -1, 360, 500},       {platform::Feedback::BossWin, "boss", -1, 360, 640},
      {platform::Feedback::Coin, "coin", -1, 300, 420},       {platform::Feedback::Mission, "mission", 5, 560, 760},
      {platform::Feedback::Upgrade, "upgrade", 0, 590, 700}, {platform::Feedback::Equip, "equip", 1, 200, 800},
      {platform::Feedback::ShopGrant, "shop", 6, 360, 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.menu >= 0) Click(*ControlFor("MainMenuOpen", c.menu));
    Frames(30);
    game_->audio().Cue(c.kind, c.x, c.y);
    Frames(int(FeedbackLayer::Duration(c.kind) * 0.3f / kStep));
    EXPECT_EQ(game_->feedback().live(), 1u);
    LookAt(std::string("flash-") + c.name, int(kCanvasW));
    Frames(int(FeedbackLayer::Duration(c.kind) / kStep));
    EXPECT_EQ(game_->feedback().live(), 0u);
    if (c.menu >= 0) Click(*ControlFor("MainMenuOpen", c.menu));
  }
}

// Where a panel covers the field, a kill there flashes nothing (it would show through the panel).
TEST_F(FrontendTest, AFieldFlashIsNotDrawnOverAPanel) {
  OpenPlaying(int(kCanvasW), int(kCanvasH));
  Monster* monster = Scene().Find<Monster>();
  ASSERT_TRUE(monster);
  const ScreenBox at = ScreenLayout::BoxOf(monster->object());
  EXPECT_TRUE(FeedbackLayer::FieldShowsAt(Scene(), at.cx, at.cy));
  Click(*ControlFor("MainMenuOpen", 4));  // the relic screen covers the field
  Frames(30);
  EXPECT_FALSE(FeedbackLayer::FieldShowsAt(Scene(), at.cx, at.cy));
  game_->audio().Cue(platform::Feedback::Kill, at.cx, at.cy);
  Frames(1);
  EXPECT_EQ(game_->feedback().live(), 0u);
}

}  // namespace
}  // namespace bombard::frontend
