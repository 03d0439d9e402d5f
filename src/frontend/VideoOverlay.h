#pragma once
// The window's rewarded video: while the service shows one, a full-canvas overlay of our own plays a
// short countdown with a close control. The reward is earned when the countdown ends; closing
// earlier earns nothing; the window losing focus is the player leaving the application. It takes
// every pointer event while it shows. Use from the window's thread.
#include <functional>
#include <string>

#include "frontend/ScreenLayout.h"
#include "platform/services/VideoAdService.h"

union SDL_Event;
struct SDL_Renderer;

namespace bombard::frontend {

class TextRenderer;

class VideoOverlay {
 public:
  explicit VideoOverlay(platform::VideoAdService& service) : service_(service) {}
  // Told of each of the player's actions on the video ("earn", "close", "leave"), for a recording.
  std::function<void(const char* action)> on_action;

  // Once per frame after the game's frame: follows the service and counts the video down.
  void Update(float dt);
  // True when the overlay took the event (the game must not see it).
  bool Handle(const SDL_Event& e);
  // Draws the overlay over the canvas when it shows.
  void Draw(SDL_Renderer* renderer, TextRenderer& text) const;

  bool active() const { return active_; }
  // The smallest size (canvas pixels) a text of the last Draw was fitted at; 0 when none was drawn.
  int smallest_text() const { return smallest_text_; }
  float seconds_left() const { return left_; }
  bool earned() const { return earned_; }
  // Where the close control lies on the canvas.
  static ScreenBox CloseBox();

 private:
  void Fit(int size) const {
    if (size > 0 && (smallest_text_ == 0 || size < smallest_text_)) smallest_text_ = size;
  }
  mutable int smallest_text_ = 0;
  void Act(const char* action);
  platform::VideoAdService& service_;
  bool active_ = false;
  bool earned_ = false;
  bool closing_ = false;
  bool pressed_close_ = false;
  float left_ = 0;
  float shown_ = 0;  // seconds since the video started, for its picture
};

}  // namespace bombard::frontend
