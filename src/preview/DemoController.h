#pragma once
// The preview's camera pager: asks for a 1280 x 800 full screen, and the arrow keys move the
// camera one page (MoveSpeed world units) right or left, FullPage + 1 pages in all.
#include <cstdint>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace bombard {

class DemoController : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(DemoController)

  platform::GameObject* CamTrans = nullptr;  // the main camera, taken at start-up
  int32_t MoveSpeed = 16;                    // the camera's shift per page, world units
  int32_t CurrPage = 0;
  int32_t FullPage = 4;                      // the last page index
  platform::GameObject* PageText = nullptr;  // "Page:" and the page number

  // Asks for the screen and takes the camera.
  void Started() override;
  // Pages on the arrow keys.
  void Frame() override;

 private:
  void Move(int direction);
};

}  // namespace bombard
