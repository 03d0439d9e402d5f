#pragma once
// The statistics panel, opened from the sub-menu: monsters taken (`Hunt`), draws (`Gotch`), play
// time (`PlayTime`), bosses beaten for the first time (`boss_Clear`), read from the store each time
// it is shown and every second while it stays open. Nothing is written.
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace bombard {

class Statistics : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(Statistics)

  std::vector<platform::GameObject*> Lines;  // kills, draws, play time, bosses

  // "3시간 25분", "12분", "40초": a play time in seconds as the panel shows it. Pure.
  static std::string PlayTimeText(float seconds);
  // The sub-menu's control: click, and the panel shown.
  void Open();
  // The panel's close control: click, and the panel hidden.
  void Close();
  void Shown() override { Refresh(); }
  void Frame() override;

 private:
  void Refresh();
  float since_ = 0;
};

}  // namespace bombard
