/*
 * Runs the opening screen: a consent window, a notice for a missing network and a loading overlay
 * that leads to the game scene. Consent is kept in the settings store, so Created hides the window
 * on later runs.
 */
#include "shell/Intro.h"

#include "platform/services/AppServices.h"
#include "platform/engine/Scene.h"
#include "platform/store/SettingsStore.h"

namespace bombard {

namespace {
constexpr const char* kAgreeKey = "agree";
constexpr double kLoadingPeriod = 0.02;
}  // namespace

void Intro::Describe(platform::Describer<Intro>& d) {
  d.field("loadingImage", &Intro::loadingImage)
      .field("internet", &Intro::internet)
      .field("loadingText", &Intro::loadingText)
      .field("loading", &Intro::loading)
      .field("window", &Intro::window)
      .op("agree", &Intro::agree)
      .op("no", &Intro::no)
      .op("PlayGameScene", &Intro::PlayGameScene)
      .op("Loading", &Intro::Loading)
      .op("time", &Intro::time);
}

void Intro::Created() {
  if (scene().store().GetInt(kAgreeKey, 0) == 1 && window) window->SetActive(false);
}

// Only ever turns the notice on; nothing here hides it when the network returns.
void Intro::Frame() {
  if (!scene().app().NetworkReachable() && internet && !internet->active_self()) internet->SetActive(true);
}

void Intro::agree() {
  scene().store().SetInt(kAgreeKey, 1);
  if (window) window->SetActive(false);
}

void Intro::no() { scene().app().Quit(); }

void Intro::PlayGameScene() {
  if (loadingImage) loadingImage->SetActive(true);
  // The first step on the spot: the overlay reads LOADING...0% as soon as it shows.
  Loading();
  scene().calls().Repeat(this, "Loading", kLoadingPeriod, kLoadingPeriod);
}

// The percentage counts calls, not real loading work. The label is written before the increment,
// so the call that shows 99% is the one that first requests the scene, and the cap keeps the text
// from passing 100%.
void Intro::Loading() {
  if (loadingText && loadingText->label) loadingText->label->text = "LOADING..." + std::to_string(loading) + "%";
  ++loading;
  if (loading >= 100) {
    loading = 100;
    scene().app().LoadScene("SampleScene");
  }
}

void Intro::time() {}

}  // namespace bombard
