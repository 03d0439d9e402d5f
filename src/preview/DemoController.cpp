/*
 * Turns arrow-key presses into page steps: Frame calls Move with +1 or -1, and an accepted step
 * updates the page index, the label and the camera's x position together.
 */
#include "preview/DemoController.h"

#include "platform/services/AppServices.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"

namespace bombard {

void DemoController::Describe(platform::Describer<DemoController>& d) {
  d.field("CamTrans", &DemoController::CamTrans)
      .field("MoveSpeed", &DemoController::MoveSpeed)
      .field("CurrPage", &DemoController::CurrPage)
      .field("FullPage", &DemoController::FullPage)
      .field("PageText", &DemoController::PageText);
}

void DemoController::Started() {
  scene().app().SetResolution(1280, 800, true);
  CamTrans = scene().MainCamera();
}

// A step past either end is undone before the label or camera is touched: with FullPage 4, right
// from page 4 gives 5, which goes back to 4. From 0, right gives index 1 and the label "Page:2".
void DemoController::Move(int direction) {
  scene().app().Log(direction > 0 ? "Right Move" : "Left Move");
  CurrPage += direction;
  if (CurrPage > FullPage) {
    CurrPage = FullPage;
    return;
  }
  if (CurrPage < 0) {
    CurrPage = 0;
    return;
  }
  if (PageText && PageText->label) PageText->label->text = "Page:" + std::to_string(CurrPage + 1);
  if (CamTrans) CamTrans->local_position.x += float(MoveSpeed * direction);
}

void DemoController::Frame() {
  const platform::Input& in = scene().input();
  if (in.KeyWentDown(platform::Key::Right)) Move(1);
  if (in.KeyWentDown(platform::Key::Left)) Move(-1);
}

}  // namespace bombard
