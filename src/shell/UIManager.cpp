/*
 * Polls the game screen's shared state each frame, rewriting the currency labels from
 * DataController, letting the combat hub update its marks and watching the back key. The menu,
 * help and quit controls arrive as named operations that mostly switch objects through ShowPanel,
 * which ignores null. Two flags carry the menu state in opposite senses: count1 is 1 while a main
 * panel is open, count is 1 while the sub-menu is hidden.
 */
#include "shell/UIManager.h"

#include "combat/CombatTextManage.h"
#include "platform/services/AppServices.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScreenLayout.h"
#include "rewards/ADService.h"
#include "state/DataController.h"
#include "state/FormatGold.h"

namespace bombard {

void UIManager::Describe(platform::Describer<UIManager>& d) {
  d.field("GoldDisplayer", &UIManager::GoldDisplayer)
      .field("CashDisplayer", &UIManager::CashDisplayer)
      .field("CoinDisplayer", &UIManager::CoinDisplayer)
      .field("MainMenu", &UIManager::MainMenu)
      .field("SubMenu", &UIManager::SubMenu)
      .field("count", &UIManager::count)
      .field("quit", &UIManager::quit)
      .field("count1", &UIManager::count1)
      .field("Touch", &UIManager::Touch)
      .field("help", &UIManager::help)
      .field("aDService", &UIManager::aDService)
      .field("arrDecimal", &UIManager::arrDecimal)
      .op("MainMenuOpen", &UIManager::MainMenuOpen)
      .op("MainMenuClose", &UIManager::MainMenuClose)
      .op("SubMenuopcl", &UIManager::SubMenuopcl)
      .op("Help", &UIManager::Help)
      .op("Quit", &UIManager::Quit)
      .op("NOquit", &UIManager::NOquit)
      .op("asdf", &UIManager::asdf);
}

UIManager::UIManager() : arrDecimal(GoldUnits().begin(), GoldUnits().end()) {}

void UIManager::ShowPanel(platform::GameObject* o, bool shown) {
  if (o) o->SetActive(shown);
}

// The layout call fills x and y only; z keeps the default of Vec3.
platform::Vec3 UIManager::ScreenToWorld(float x, float y) {
  platform::Vec3 world;
  platform::ScreenLayout::ScreenToWorld(x, y, &world.x, &world.y);
  return world;
}

// The qualified name is needed: inside the class, plain FormatGold would find this member and
// recurse.
std::string UIManager::FormatGold(float gold) const { return bombard::FormatGold(gold); }

void UIManager::Created() {
  scene().app().SetTargetFrameRate(60);
  // Start-up, once: help on the first run (read before the stage director sets up the new game),
  // the screen kept awake, the owned drone shown.
  ShowPanel(help, DataController::Instance().First_check() == 0);
  // A free-crystal cooldown that was running when the game was left resumes from its stored seconds.
  if (aDService && DataController::Instance().Free() != 300) aDService->FreeClick();
  scene().app().SetSleepTimeout(platform::AppServices::kNeverSleep);
  if (auto* hub = CombatTextManage::Instance()) hub->Dron();
}

void UIManager::Frame() {
  auto& dc = DataController::Instance();
  if (GoldDisplayer && GoldDisplayer->label) GoldDisplayer->label->text = FormatGold(dc.Gold());
  if (CashDisplayer && CashDisplayer->label) CashDisplayer->label->text = FormatGold(dc.Cash());
  if (CoinDisplayer && CoinDisplayer->label) CoinDisplayer->label->text = FormatGold(dc.Coin());
  if (auto* hub = CombatTextManage::Instance()) hub->marks();
  // The key only opens the dialog; pressing it again leaves it shown until NOquit hides it.
  if (scene().input().KeyWentDown(platform::Key::Back)) ShowPanel(quit, true);
}

void UIManager::MainMenuOpen(int32_t what) {
  if (auto* hub = CombatTextManage::Instance()) hub->Button_click();
  // An index outside the list gives null, which the ShowPanel calls below ignore.
  platform::GameObject* own = (what >= 0 && size_t(what) < MainMenu.size()) ? MainMenu[what] : nullptr;
  ShowPanel(own, true);
  for (platform::GameObject* panel : MainMenu) {
    if (!panel) continue;
    panel->SetActive(false);
    // The loop hides the chosen panel as well when it reaches it, so it is shown again after each
    // step and ends as the one panel left active.
    ShowPanel(own, true);
  }
  // A press while a panel is open closes everything instead of switching: with panel 2 open, a
  // press for panel 4 ends with none shown, and the next press opens panel 4. MainMenuClose also
  // sounds its own click on this path.
  if (count1 != 0) {
    MainMenuClose();
    count1 = 0;
  } else {
    count1 = 1;
  }
}

void UIManager::MainMenuClose() {
  if (auto* hub = CombatTextManage::Instance()) hub->Button_click();
  for (platform::GameObject* panel : MainMenu) ShowPanel(panel, false);
  // Without this reset the next MainMenuOpen would take its closing branch and show nothing.
  count1 = 0;
}

void UIManager::SubMenuopcl() {
  // With count at 0 the entries are hidden and count becomes 1; the next call shows them and
  // returns it to 0.
  const bool show = count != 0;
  for (platform::GameObject* entry : SubMenu) ShowPanel(entry, show);
  count = show ? 0 : 1;
}

void UIManager::Help(int32_t what) { ShowPanel(help, what == 0); }

void UIManager::Quit() { scene().app().Quit(); }

void UIManager::NOquit() { ShowPanel(quit, false); }

void UIManager::asdf() {
  if (!Touch) return;  // no effect in this scene
  const auto& touches = scene().input().Touches();
  for (size_t k = 0; k < 2 && k < touches.size(); ++k) {
    // A finger that is held or moving is past Began, so one touch places one effect rather than
    // one per frame.
    if (touches[k].phase != platform::TouchPhase::Began) continue;
    platform::GameObject* copy = scene().Place(*Touch, ScreenToWorld(touches[k].x, touches[k].y), platform::Quat{});
    // Removal is scheduled as soon as the copy is placed, so no list of live effects has to be
    // kept.
    scene().Remove(copy, 0.1f);
  }
}

}  // namespace bombard
