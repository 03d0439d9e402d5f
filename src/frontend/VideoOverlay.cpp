#include "frontend/VideoOverlay.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "frontend/TextRenderer.h"

namespace bombard::frontend {

namespace {

void Fill(SDL_Renderer* r, float x, float y, float w, float h, platform::Color c) {
  SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
  const SDL_FRect rect{x, y, w, h};
  SDL_RenderFillRectF(r, &rect);
}

// Centres the text on (cx, cy) and returns the font size actually used, which can be below `size`
// when the text was shrunk to fit w x h.
int Text(SDL_Renderer* r, TextRenderer& text, const std::string& s, float cx, float cy, float w, float h, float size,
          platform::Color c) {
  const TextRenderer::Drawn& d = text.Get(s, c, size, w, h, 0);
  if (!d.texture) return d.fit.size;
  const SDL_FRect dst{cx - d.w / 2.0f, cy - d.h / 2.0f, float(d.w), float(d.h)};
  SDL_RenderCopyF(r, d.texture, nullptr, &dst);
  return d.fit.size;
}

}  // namespace

// Handle tests clicks against this same box that Draw paints, so moving it here keeps the two in
// step.
ScreenBox VideoOverlay::CloseBox() {
  ScreenBox b;
  b.cx = 620, b.cy = 70, b.w = 160, b.h = 72;
  return b;
}

// Any action other than "earn" and "close" counts as leaving. The service is told before on_action
// runs.
void VideoOverlay::Act(const char* action) {
  const std::string a = action;
  if (a == "earn") service_.Earn();
  else if (a == "close") service_.Close();
  else service_.Leave();
  if (on_action) on_action(action);
}

void VideoOverlay::Update(float dt) {
  const bool showing = service_.Video().Showing();
  // Only the change from hidden to showing resets the state, so the countdown is not restarted on
  // later frames.
  if (showing && !active_) {
    active_ = true;
    earned_ = false;
    closing_ = false;
    left_ = float(service_.settings().video_seconds);
    shown_ = 0;
  } else if (!showing && active_) {
    active_ = false;
  }
  if (!active_) return;
  shown_ += dt;
  // shown_ has already advanced, so the animation goes on after the reward while the countdown
  // stays at 0.
  if (earned_) return;
  left_ = std::max(0.0f, left_ - dt);
  if (left_ <= 0) {
    // Set before Act so that the reward is reported once per showing.
    earned_ = true;
    Act("earn");
  }
}

bool VideoOverlay::Handle(const SDL_Event& e) {
  if (!active_) return false;
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Act("leave");
      return false;  // the window still sees its own events (closing it)
    case SDL_MOUSEBUTTONDOWN:
      // Mouse positions are compared with the box directly, so events must arrive in canvas
      // coordinates.
      if (e.button.button == SDL_BUTTON_LEFT) pressed_close_ = CloseBox().Contains(float(e.button.x), float(e.button.y));
      return true;
    case SDL_MOUSEBUTTONUP:
      // A close needs both press and release inside the box; any button's release clears the
      // press.
      if (e.button.button == SDL_BUTTON_LEFT && pressed_close_ && !closing_ &&
          CloseBox().Contains(float(e.button.x), float(e.button.y))) {
        closing_ = true;  // once: the service's closed event ends the overlay on its next frame
        Act("close");
      }
      pressed_close_ = false;
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
    case SDL_MOUSEMOTION:
      return true;
    default:
      return false;
  }
}

void VideoOverlay::Draw(SDL_Renderer* r, TextRenderer& text) const {
  smallest_text_ = 0;
  if (!active_) return;
  Fill(r, 0, 0, kCanvasW, kCanvasH, {8, 10, 20, 255});
  // The video itself: a sky that scrolls, a sun, and a squadron of our airplanes' shapes.
  for (int band = 0; band < 16; ++band) {
    const float t = float(band) / 16;
    // Bands are 45 apart but 46 high, so neighbours overlap by a pixel and leave no seam.
    Fill(r, 0, 240 + band * 45.0f, kCanvasW, 46, {uint8_t(40 + 80 * t), uint8_t(90 + 90 * t), uint8_t(200 - 40 * t), 255});
  }
  const float sx = 360 + 220 * std::sin(shown_ * 0.8f);
  Fill(r, sx - 50, 380, 100, 100, {255, 220, 90, 255});
  for (int p = 0; p < 4; ++p) {
    // x wraps from kCanvasW + 100 back to -100; a shape spans x - 60 to x + 76, so the jump
    // happens off the canvas.
    const float x = std::fmod(shown_ * 160 + p * 190, kCanvasW + 200) - 100;
    const float y = 620 + 70 * std::sin(shown_ * 1.3f + p);
    Fill(r, x - 60, y - 12, 120, 24, {230, 70, 60, 255});
    Fill(r, x - 20, y - 40, 30, 80, {200, 50, 45, 255});
    Fill(r, x + 60, y - 6, 16, 12, {60, 60, 70, 255});
  }
  Fill(r, 0, 240, kCanvasW, 120, {0, 0, 0, 120});
  Fit(Text(r, text, "광고", 360, 300, 400, 80, 56, {255, 255, 255, 255}));
  // Rounding up shows 5 for 4.2 seconds left, and never 0 before the reward.
  const std::string status = earned_ ? "보상을 받았습니다! 닫기를 눌러주세요"
                                     : std::to_string(int(std::ceil(left_))) + "초 후 보상";
  Fill(r, 0, 960, kCanvasW, 110, {0, 0, 0, 150});
  Fit(Text(r, text, status, 360, 1015, 680, 90, 40, {255, 226, 122, 255}));
  // The countdown's bar.
  const float total = std::max(0.1f, float(service_.settings().video_seconds));
  Fill(r, 60, 1100, 600, 24, {60, 60, 70, 255});
  Fill(r, 60, 1100, 600 * (1 - left_ / total), 24, {90, 220, 110, 255});
  const ScreenBox c = CloseBox();
  Fill(r, c.left(), c.top(), c.w, c.h, {60, 64, 80, 235});
  Fit(Text(r, text, "닫기", c.cx, c.cy, c.w - 8, c.h - 8, 30, {255, 255, 255, 255}));
}

}  // namespace bombard::frontend
