// The sound service's own rules beside the game's plays: the player's levels and the feedback cues.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/services/Audio.h"

namespace bombard::platform {
namespace {

// Hears what a real output would make.
class Listening : public Audio {
 public:
  std::vector<std::string> cues;

 protected:
  void OutputCue(const std::string& clip) override { cues.push_back(clip); }
};

TEST(Audio, LevelsScaleTheOutputAndTheGamesFullVolumeLeavesThem) {
  Audio a;
  EXPECT_FLOAT_EQ(a.OutputVolume(Channel::Effects), 1);
  a.SetLevel(Channel::Effects, 0.3f);
  a.SetVolume(Channel::Effects, 1);  // what every play of the rules does
  EXPECT_FLOAT_EQ(a.OutputVolume(Channel::Effects), 0.3f);
  EXPECT_FLOAT_EQ(a.OutputVolume(Channel::Music), 1);
  a.SetVolume(Channel::Effects, 0.5f);
  EXPECT_FLOAT_EQ(a.OutputVolume(Channel::Effects), 0.15f);
  struct Case {
    float given, held;
  } cases[] = {{-1, 0}, {2, 1}, {std::numeric_limits<float>::quiet_NaN(), 1}, {0.7f, 0.7f}};
  for (const Case& c : cases) {
    a.SetLevel(Channel::Music, c.given);
    EXPECT_FLOAT_EQ(a.Level(Channel::Music), c.held) << c.given;
  }
  a.SetVolume(Channel::Music, std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(a.OutputVolume(Channel::Music), 0);
}

TEST(Audio, ACueSoundsUnlessTheEffectsAreMutedAndLeavesTheRecordOfPlays) {
  Listening a;
  a.Play(Channel::Effects, "ButtonClick");
  a.Cue(Feedback::Upgrade, 100, 200);
  EXPECT_EQ(a.LastHeard(Channel::Effects), "ButtonClick");
  EXPECT_EQ(a.Heard("UpgradeBuy"), 0);
  EXPECT_EQ(a.cues, std::vector<std::string>{"UpgradeBuy"});
  a.SetMuted(Channel::Effects, true);
  a.Cue(Feedback::Kill, 1, 2);
  EXPECT_EQ(a.cues.size(), 1u) << "a cue sounded on muted effects";
  a.SetMuted(Channel::Music, false);
  EXPECT_EQ(a.Cues(Feedback::Kill), 1);
  // The flashes are given whether heard or not, in order, once.
  const std::vector<FeedbackCue> taken = a.TakeCues();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].kind, Feedback::Upgrade);
  EXPECT_FLOAT_EQ(taken[0].x, 100);
  EXPECT_FLOAT_EQ(taken[1].y, 2);
  EXPECT_TRUE(a.TakeCues().empty());
  // Nobody taking them (no window): they do not pile up without end.
  for (int i = 0; i < 1000; ++i) a.Cue(Feedback::Coin, 0, 0);
  EXPECT_LE(a.TakeCues().size(), 64u);
  EXPECT_EQ(a.Cues(Feedback::Coin), 1000);
  a.ResetRecord();
  EXPECT_EQ(a.Cues(Feedback::Coin), 0);
}

}  // namespace
}  // namespace bombard::platform
