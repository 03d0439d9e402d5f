/*
 * Runs the two sound switches and the coupon redemption. Both switches go through Toggle, which
 * flips a flag on this object, relabels the control and tells the combat hub. Coupon codes are
 * copied from the operator's settings in Created, while the redeemed flags and the payout live in
 * DataController, so a code stays spent after this object is gone.
 */
#include "shell/Setting.h"

#include "combat/CombatTextManage.h"
#include "platform/services/AppServices.h"
#include "platform/engine/Scene.h"
#include "state/DataController.h"

namespace bombard {

void Setting::Describe(platform::Describer<Setting>& d) {
  d.field("SoundText", &Setting::SoundText)
      .field("count1", &Setting::count1)
      .field("count2", &Setting::count2)
      .field("coupon1", &Setting::coupon1)
      .field("coupon2", &Setting::coupon2)
      .field("coupon3", &Setting::coupon3)
      .field("coupon4", &Setting::coupon4)
      .field("string_1", &Setting::string_1)
      .field("inputField", &Setting::inputField)
      .op("EffectSound", &Setting::EffectSound)
      .op("BackGroundSound", &Setting::BackGroundSound)
      .op("couponOK", &Setting::couponOK)
      .op("MyCafe", &Setting::MyCafe);
}

void Setting::Created() {
  const platform::OperatorSettings& s = scene().app().settings();
  coupon1 = s.Coupon(1);
  coupon2 = s.Coupon(2);
  coupon3 = s.Coupon(3);
  coupon4 = s.Coupon(4);
}

namespace {

// One sound switch: unmutes when muted (the label then offers to switch off), mutes otherwise.
void Toggle(int32_t* muted, platform::GameObject* label, const char* off_text, const char* on_text,
            void (CombatTextManage::*mute)(), void (CombatTextManage::*unmute)()) {
  CombatTextManage* hub = CombatTextManage::Instance();
  // The old flag picks label, call and new value together: with count1 at 0 a press mutes, shows
  // on_text and leaves count1 at 1.
  const bool unmuting = *muted != 0;
  if (label && label->label) label->label->text = unmuting ? off_text : on_text;
  if (hub) (hub->*(unmuting ? unmute : mute))();
  *muted = unmuting ? 0 : 1;
}

}  // namespace

void Setting::EffectSound() {
  // A list too short for this switch gives a null label, which Toggle skips while still switching
  // the sound.
  Toggle(&count1, SoundText.size() > 0 ? SoundText[0] : nullptr, "효과음 끄기", "효과음 켜기", &CombatTextManage::soundMute,
         &CombatTextManage::NOsoundMute);
}

void Setting::BackGroundSound() {
  Toggle(&count2, SoundText.size() > 1 ? SoundText[1] : nullptr, "배경음악 끄기", "배경음악 켜기",
         &CombatTextManage::BackgroundMute, &CombatTextManage::NOBackgroundMute);
}

void Setting::couponOK() {
  string_1 = inputField && inputField->input ? inputField->input->text : std::string();
  DataController& dc = DataController::Instance();
  struct Coupon {
    const std::string& code;
    float (DataController::*flag)() const;
    void (DataController::*set_flag)(float);
    float cash;
    float bomb14;
  };
  // Each accessor name appears twice because it is overloaded: the member pointer types select the
  // getter for flag and the setter for set_flag.
  const Coupon coupons[] = {
      {coupon1, &DataController::coupon, &DataController::coupon, 150, 0},
      {coupon2, &DataController::coupon2, &DataController::coupon2, 5000, 0},
      {coupon3, &DataController::coupon3, &DataController::coupon3, 10000, 0},
      {coupon4, &DataController::coupon4, &DataController::coupon4, 30000, 1},
  };
  // There is no break after a match, so coupons sharing one code all pay in one submission: the
  // same text in coupon1 and coupon2 adds 150 + 5000 = 5150 cash.
  for (const Coupon& c : coupons) {
    // An empty code is switched off: no submission, an empty one least of all, redeems it.
    if ((dc.*c.flag)() != 0 || c.code.empty() || c.code != string_1) continue;
    dc.Cash(dc.Cash() + c.cash);
    if (c.bomb14 != 0) dc.Bomb14(dc.Bomb14() + c.bomb14);
    (dc.*c.set_flag)(1);
    if (CombatTextManage* hub = CombatTextManage::Instance()) hub->Notifications("쿠폰이 지급되었습니다.");
  }
}

void Setting::MyCafe() { scene().app().OpenUrl(scene().app().settings().CommunityUrl()); }

}  // namespace bombard
