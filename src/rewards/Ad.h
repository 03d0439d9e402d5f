#pragma once
// The rewarded-video flow: initialises the advertising service at start-up, keeps one video
// loaded, shows it when a screen asks (through the hub), and grants the reward that the stored
// request code Ad_Num names when the service reports the video earned. Under ad removal
// (Ad_Check = 1) the boss-gold bonus comes without a video.
#include <string>

#include "platform/services/VideoAdService.h"
#include "combat/Screens.h"
#include "platform/engine/Behaviour.h"

namespace bombard {

class ADService;
class MonsterSpawn;

class Ad : public VideoOffer {
 public:
  BOMBARD_BEHAVIOUR(Ad)
  Ad() = default;
  Ad(const Ad& other);
  ~Ad() override;

  platform::RewardedVideo* ad = nullptr;  // the service's one rewarded-video object, taken at start-up
  std::string appId;                      // given to the service at start-up (the operator's setting)
  std::string unitId;                     // used for every load (the operator's setting)
  bool isTest = false;                    // test mode
  std::string deviceId;                   // a test device, may be empty
  MonsterSpawn* monsterSpawn = nullptr;   // its bosnagIndex is the last boss reward
  ADService* adService = nullptr;         // the buff screen

  bool WantsFrame() const override { return false; }
  // Start-up, once: settings into the empty fields, initialise, subscribe, load the first video.
  void Created() override;

  // The hub's Watch_AD: shows the loaded video, or grants the boss bonus at once under ad removal.
  void OnBtnViewAdClicked() override;
  // Requests the next video.
  void LoadAd();
  // The service's events. Each logs its own name; the rewarded one grants by Ad_Num, the closed one
  // loads the next video.
  void OnAdLoaded();
  void OnAdFailedToLoad();
  void OnAdOpening();
  void OnAdStarted();
  void OnAdRewarded();
  void OnAdClosed();
  void OnAdLeavingApplication();

  // Whether the last ask found no video loaded (the boss result keeps its offer then).
  bool NotLoaded() const override { return not_loaded_; }

 private:
  void Log(const std::string& line);
  void Subscribe();
  bool Show();
  // Set while a shown video may still grant its reward; one reward per showing.
  bool awaiting_reward_ = false;
  bool not_loaded_ = false;
};

}  // namespace bombard
