/*
 * Shows a waiting purchase as a panel and turns a click on it into the service's answer. Update
 * copies the service's state once per frame; Handle and Draw go by waiting_ in that copy, so
 * nothing is taken or drawn without it. Press and Let_go pair a down and an up on the same
 * control, and Answer tells the service first, then on_answer. Drawing and hit testing use the
 * same boxes, so a control is pressed where it is seen.
 */
#include "frontend/PurchaseOverlay.h"

#include <SDL2/SDL.h>

#include "frontend/TextRenderer.h"

namespace bombard::frontend {

namespace {

void Fill(SDL_Renderer* r, const ScreenBox& b, platform::Color c) {
  SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
  const SDL_FRect rect{b.left(), b.top(), b.w, b.h};
  SDL_RenderFillRectF(r, &rect);
}

ScreenBox Box(float cx, float cy, float w, float h) {
  ScreenBox b;
  b.cx = cx, b.cy = cy, b.w = w, b.h = h;
  return b;
}

int Text(SDL_Renderer* r, TextRenderer& text, const std::string& s, const ScreenBox& b, float size, platform::Color c) {
  const TextRenderer::Drawn& d = text.Get(s, c, size, b.w, b.h, 0);
  if (!d.texture) return d.fit.size;
  const SDL_FRect dst{b.cx - d.w / 2.0f, b.cy - d.h / 2.0f, float(d.w), float(d.h)};
  SDL_RenderCopyF(r, d.texture, nullptr, &dst);
  return d.fit.size;
}

}  // namespace

std::string PurchaseOverlay::Question(const platform::Product& product) {
  return platform::PurchaseService::PriceText(product.price) + " 에 구매하시겠습니까?";
}

// Centre, then size: the panel spans x 50 to 670 and y 405 to 875. 구매 takes x 100 to 340 and 취소
// 380 to 620, so a press in the 40 pixels between them does nothing.
ScreenBox PurchaseOverlay::PanelBox() { return Box(360, 640, 620, 470); }
ScreenBox PurchaseOverlay::BuyBox() { return Box(220, 780, 240, 96); }
ScreenBox PurchaseOverlay::CancelBox() { return Box(500, 780, 240, 96); }

PurchaseOverlay::Control PurchaseOverlay::ControlAt(float x, float y) {
  if (BuyBox().Contains(x, y)) return Control::Buy;
  if (CancelBox().Contains(x, y)) return Control::Cancel;
  return Control::None;
}

void PurchaseOverlay::Update() {
  waiting_ = service_.Waiting();
  test_mode_ = service_.test_mode();
  // A press must not outlive its panel, or a lift over the next one could answer it.
  if (!waiting_) pressed_ = Control::None;
}

void PurchaseOverlay::Let_go(float x, float y) {
  const Control was = pressed_;
  pressed_ = Control::None;
  // Sliding off the control before lifting, even onto the other one, answers nothing.
  if (was != Control::None && ControlAt(x, y) == was) Answer(was);
}

void PurchaseOverlay::Answer(Control c) {
  if (!waiting_) return;
  const char* answer = "cancel";
  if (c == Control::Buy) {
    answer = service_.test_mode() ? "ok" : "fail";
    // On false the panel stays and on_answer is not called, so a recording gets no answer the
    // service did not take.
    if (!service_.Confirm()) return;
  } else if (!service_.Answer(platform::PurchaseService::Outcome::Cancelled)) {
    return;
  }
  waiting_.reset();  // the panel goes at once; the game hears the answer on its next frame
  if (on_answer) on_answer(answer);
}

bool PurchaseOverlay::Handle(const SDL_Event& e) {
  if (!waiting_) return false;
  const float cw = ScreenLayout::CanvasW(), ch = ScreenLayout::CanvasH();
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // Other buttons and SDL's mouse copies of touches press nothing, yet count as taken, so the
      // game does not see them.
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) Press(float(e.button.x), float(e.button.y));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) Let_go(float(e.button.x), float(e.button.y));
      return true;
    case SDL_FINGERDOWN:
      Press(e.tfinger.x * cw, e.tfinger.y * ch);
      return true;
    case SDL_FINGERUP:
      Let_go(e.tfinger.x * cw, e.tfinger.y * ch);
      return true;
    case SDL_FINGERMOTION:
    case SDL_MOUSEMOTION:
      return true;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) Answer(Control::Cancel);
      return true;  // no key reaches the game under the panel (Space would attack)
    case SDL_KEYUP:
      return true;
    default:
      return false;
  }
}

void PurchaseOverlay::Draw(SDL_Renderer* r, TextRenderer& text) const {
  smallest_text_ = 0;
  if (!waiting_) return;
  // Black at alpha 170 of 255 leaves the game a third of its brightness.
  Fill(r, Box(ScreenLayout::CanvasW() / 2, ScreenLayout::CanvasH() / 2, ScreenLayout::CanvasW(), ScreenLayout::CanvasH()),
       {0, 0, 0, 170});
  const ScreenBox panel = PanelBox();
  // 8 more in width and height, painted first, leaves a rim of 4 on each side.
  Fill(r, Box(panel.cx, panel.cy, panel.w + 8, panel.h + 8), {255, 210, 60, 255});
  Fill(r, panel, {27, 36, 56, 255});
  const float top = panel.top();
  if (test_mode_) {
    // The band fills y 405 to 477, above the title centred at 529, which therefore stays put in
    // either mode.
    Fill(r, Box(panel.cx, top + 36, panel.w, 72), {214, 68, 58, 255});
    Fit(Text(r, text, "테스트 결제", Box(panel.cx, top + 24, panel.w - 40, 40), 34, {255, 255, 255, 255}));
    Fit(Text(r, text, "실제로 청구되지 않습니다", Box(panel.cx, top + 55, panel.w - 40, 28), 22, {255, 226, 200, 255}));
  }
  Fit(Text(r, text, waiting_->title, Box(panel.cx, top + 124, panel.w - 60, 48), 36, {255, 224, 138, 255}));
  Fit(Text(r, text, Question(*waiting_), Box(panel.cx, top + 200, panel.w - 40, 56), 34, {255, 255, 255, 255}));
  const ScreenBox buy = BuyBox(), cancel = CancelBox();
  Fill(r, buy, pressed_ == Control::Buy ? platform::Color{40, 140, 70, 255} : platform::Color{52, 178, 88, 255});
  Fit(Text(r, text, "구매", buy, 38, {255, 255, 255, 255}));
  Fill(r, cancel, pressed_ == Control::Cancel ? platform::Color{70, 74, 90, 255} : platform::Color{96, 102, 122, 255});
  Fit(Text(r, text, "취소", cancel, 38, {255, 255, 255, 255}));
}

}  // namespace bombard::frontend
