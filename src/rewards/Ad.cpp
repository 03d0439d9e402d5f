/*
 * Carries a rewarded video from request to payout. Created fills in the settings, hooks the
 * service's events and loads the first video; Show plays a loaded one and arms awaiting_reward_.
 * The reward event pays once and disarms, and closing disarms too and loads the next video. The
 * request code Ad_Num is read when the reward arrives, not when the video starts, so it must keep
 * its value for the whole showing.
 */
#include "rewards/Ad.h"

#include "combat/MonsterSpawn.h"
#include "platform/services/AppServices.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "rewards/ADService.h"
#include "state/DataController.h"

namespace bombard {

void Ad::Describe(platform::Describer<Ad>& d) {
  d.field("appId", &Ad::appId)
      .field("unitId", &Ad::unitId)
      .field("isTest", &Ad::isTest)
      .field("deviceId", &Ad::deviceId)
      .field("monsterSpawn", &Ad::monsterSpawn)
      .field("adService", &Ad::adService)
      .op("OnBtnViewAdClicked", &Ad::OnBtnViewAdClicked)
      .op("LoadAd", &Ad::LoadAd)
      .op("OnAdLoaded", &Ad::OnAdLoaded)
      .op("OnAdFailedToLoad", &Ad::OnAdFailedToLoad)
      .op("OnAdOpening", &Ad::OnAdOpening)
      .op("OnAdStarted", &Ad::OnAdStarted)
      .op("OnAdRewarded", &Ad::OnAdRewarded)
      .op("OnAdClosed", &Ad::OnAdClosed)
      .op("OnAdLeavingApplication", &Ad::OnAdLeavingApplication);
}

// A copy shares no subscription with the original.
Ad::Ad(const Ad& other)
    : VideoOffer(other),
      appId(other.appId),
      unitId(other.unitId),
      isTest(other.isTest),
      deviceId(other.deviceId),
      monsterSpawn(other.monsterSpawn),
      adService(other.adService) {}

// The handlers hold this object's address, while the video object belongs to the service, so they
// must go before this object does. The pointer is null when Created found no service, and in a
// copy that has not run Created.
Ad::~Ad() {
  if (ad) ad->ClearHandlers();
}

void Ad::Log(const std::string& line) { scene().app().Log(line); }

void Ad::Created() {
  platform::VideoAdService* service = scene().ads();
  if (!service) return;  // a platform without the service: every ask finds no video
  // The identifiers are the operator's settings; a value the scene gives wins.
  const platform::OperatorSettings& s = scene().app().settings();
  if (appId.empty()) appId = s.Text("ad_app_id");
  if (unitId.empty()) unitId = s.Text("ad_unit_id");
  // False cannot be told from not given, so the operator's flag can turn test mode on but never
  // off.
  if (!isTest) isTest = s.Flag("ad_test");
  if (deviceId.empty()) deviceId = s.Text("ad_test_device_id");
  service->Init(appId);
  ad = &service->Video();
  // Subscribing comes before the first load, so an answer given during the load already finds its
  // handler.
  Subscribe();
  LoadAd();
}

// Assigning a handler replaces the one before it, so the service's single video object reports to
// one Ad at a time.
void Ad::Subscribe() {
  ad->on_loaded = [this] { OnAdLoaded(); };
  ad->on_failed = [this](const std::string&) { OnAdFailedToLoad(); };
  ad->on_opening = [this] { OnAdOpening(); };
  ad->on_started = [this] { OnAdStarted(); };
  ad->on_rewarded = [this](const platform::VideoReward&) { OnAdRewarded(); };
  ad->on_closed = [this] { OnAdClosed(); };
  ad->on_left_app = [this] { OnAdLeavingApplication(); };
}

void Ad::LoadAd() {
  if (!ad) return;
  platform::VideoRequest request;
  if (isTest) {
    // Without a test device the unit itself becomes the public test unit, for this load and every
    // later one.
    if (deviceId.empty()) unitId = scene().app().settings().Text("ad_test_unit_id");
    else request.test_devices = {"SIMULATOR", deviceId};
  }
  ad->Load(request, unitId);
}

bool Ad::Show() {
  if (ad && ad->IsLoaded()) {
    Log("View Ad");
    // Armed before the video starts, so a reward reported from inside the call still counts.
    awaiting_reward_ = true;
    ad->Show();
    return true;
  }
  Log("Ad is Not Loaded");
  // This tap gets no video; the load only prepares for a later one.
  LoadAd();
  not_loaded_ = true;
  return false;
}

void Ad::OnBtnViewAdClicked() {
  auto& dc = DataController::Instance();
  // Cleared on each ask, so NotLoaded speaks of the latest one alone.
  not_loaded_ = false;
  // Ad removal matters only for code 0, the boss bonus. Codes 1 to 4 still need a video with
  // Ad_Check at 1.
  if (dc.Ad_Num() != 0) {
    Show();
  } else if (dc.Ad_Check() == 0) {
    Show();
  } else if (dc.Ad_Check() == 1) {
    if (monsterSpawn) dc.Gold(dc.Gold() + monsterSpawn->bosnagIndex);
  }
}

void Ad::OnAdRewarded() {
  Log("OnAdRewarded");
  // One reward per shown video: a reward with no video showing, or a second one, grants nothing.
  if (!awaiting_reward_) return;
  // Disarmed before the payout, whichever code follows. A code outside 0 to 4 therefore uses up
  // the showing and grants nothing.
  awaiting_reward_ = false;
  auto& dc = DataController::Instance();
  const float code = dc.Ad_Num();
  if (code == 0) {
    if (monsterSpawn) dc.Gold(dc.Gold() + monsterSpawn->bosnagIndex);
  } else if (code == 1) {
    dc.GoldTicket(dc.GoldTicket() + 1);
    if (adService) adService->TKGoldUP();
  } else if (code == 2) {
    dc.DamageTicket(dc.DamageTicket() + 1);
    if (adService) adService->TKDamageUp();
  } else if (code == 3) {
    dc.AutoTicket(dc.AutoTicket() + 1);
    if (adService) adService->TKAutoClick();
  } else if (code == 4) {
    dc.Cash(dc.Cash() + float(scene().random().RangeInt(1, 11, platform::Random::Stream::Rewards)));
    if (adService) adService->FreeClick();
  }
}

void Ad::OnAdClosed() {
  Log("OnAdClosed");
  awaiting_reward_ = false;  // closing ends the showing; a late reward would be a second one
  LoadAd();
}

void Ad::OnAdLoaded() { Log("OnAdLoaded"); }
// A failed load is not retried from here; the next request comes when Show finds nothing loaded.
void Ad::OnAdFailedToLoad() { Log("OnAdFailedToLoad"); }
void Ad::OnAdOpening() { Log("OnAdOpening"); }
void Ad::OnAdStarted() { Log("OnAdStarted"); }
void Ad::OnAdLeavingApplication() { Log("OnAdLeavingApplication"); }

}  // namespace bombard
