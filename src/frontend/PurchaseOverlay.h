#pragma once
// The window's purchase confirmation: while the purchase service has a purchase waiting, a panel of
// our own over the canvas asks "₩N 에 구매하시겠습니까?" with 구매 and 취소, and in test mode says
// "테스트 결제" on the panel. 구매 confirms (bought in test mode; failed without a payment provider
// otherwise), 취소 and Escape cancel. It takes every pointer event and the back key while it shows.
// Use from the window's thread.
#include <functional>
#include <optional>

#include "frontend/ScreenLayout.h"
#include "platform/services/PurchaseService.h"

union SDL_Event;
struct SDL_Renderer;

namespace bombard::frontend {

class TextRenderer;

class PurchaseOverlay {
 public:
  explicit PurchaseOverlay(platform::PurchaseService& service) : service_(service) {}
  // Told of each answer the player gives ("ok", "cancel", "fail"), for a recording.
  std::function<void(const char* answer)> on_answer;

  // Once per frame: follows the service (a purchase asked shows the panel, an answer ends it).
  void Update();
  // True when the panel took the event (the game must not see it).
  bool Handle(const SDL_Event& e);
  // Draws the panel over the canvas when it shows.
  void Draw(SDL_Renderer* renderer, TextRenderer& text) const;

  bool active() const { return waiting_.has_value(); }
  // The smallest size (canvas pixels) a text of the last Draw was fitted at; 0 when none was drawn.
  int smallest_text() const { return smallest_text_; }
  // The question the panel asks, for the waiting product: "₩5,500 에 구매하시겠습니까?".
  static std::string Question(const platform::Product& product);
  // Where the panel and its two controls lie on the canvas.
  static ScreenBox PanelBox();
  static ScreenBox BuyBox();
  static ScreenBox CancelBox();

 private:
  void Fit(int size) const {
    if (size > 0 && (smallest_text_ == 0 || size < smallest_text_)) smallest_text_ = size;
  }
  mutable int smallest_text_ = 0;
  enum class Control { None, Buy, Cancel };
  static Control ControlAt(float x, float y);
  void Press(float x, float y) { pressed_ = ControlAt(x, y); }
  void Let_go(float x, float y);
  void Answer(Control c);
  platform::PurchaseService& service_;
  std::optional<platform::Product> waiting_;
  bool test_mode_ = true;
  Control pressed_ = Control::None;
};

}  // namespace bombard::frontend
