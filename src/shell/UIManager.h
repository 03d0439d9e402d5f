#pragma once
// The game screen's shell: currency displays, the main-menu panels and sub-menu, the help panel on
// the first run, the quit dialog on the back key, and a short effect where a finger touches.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Template.h"

namespace bombard {

class ADService;

class UIManager : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(UIManager)

  platform::GameObject* GoldDisplayer = nullptr;
  platform::GameObject* CashDisplayer = nullptr;
  platform::GameObject* CoinDisplayer = nullptr;
  std::vector<platform::GameObject*> MainMenu;  // one panel per main-menu button
  std::vector<platform::GameObject*> SubMenu;   // shown and hidden together
  int32_t count = 0;                            // 1 after the sub-menu entries were hidden
  platform::GameObject* quit = nullptr;         // the quit dialog
  int32_t count1 = 0;                           // 1 while a main-menu panel is open (the map screen resets it)
  platform::Template* Touch = nullptr;          // the touch effect
  platform::GameObject* help = nullptr;
  ADService* aDService = nullptr;               // the ad-buff screen: its cooldown resumes at start-up
  std::vector<std::string> arrDecimal;          // the unit words of the amounts shown

  UIManager();
  // Start-up: sets the frame-rate target, shows help on the first run, keeps the screen awake
  // (through the app service's sleep time-out, which the window hands to the desktop) and shows
  // the owned drone. Must run before the stage director's first-run setup marks the game as
  // started (the shell is created first).
  void Created() override;
  // Shows the currencies, refreshes the screens' badges, opens the quit dialog on the back key.
  void Frame() override;

  // Main-menu button: opens panel `what` alone, or closes every panel if one is open.
  void MainMenuOpen(int32_t what);
  // Closes every main-menu panel.
  void MainMenuClose();
  // Toggles the sub-menu entries.
  void SubMenuopcl();
  // Shows the help panel for 0, hides it for any other value.
  void Help(int32_t what);
  // Ends the application.
  void Quit();
  // Hides the quit dialog.
  void NOquit();
  // Touch feedback: an effect where each of the first two fingers went down this frame, gone 0.1 s later.
  void asdf();
  // The amount as the currency displays show it.
  std::string FormatGold(float gold) const;

  // A screen point of the 720x1280 canvas ((0, 0) top left) as a world point.
  static platform::Vec3 ScreenToWorld(float x, float y);

 private:
  static void ShowPanel(platform::GameObject* o, bool shown);
};

}  // namespace bombard
