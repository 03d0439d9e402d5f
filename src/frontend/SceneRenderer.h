#pragma once
// Draws a scene onto the 720x1280 canvas: pictures (tint, fill, nine-slice), labels, sliders and
// bars, buttons, input fields and dropdowns, every visible object in hierarchy order.
#include <SDL2/SDL_blendmode.h>
#include <SDL2/SDL_rect.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/art/ArtBook.h"
#include "frontend/ScreenLayout.h"
#include "frontend/TextEntry.h"
#include "frontend/TextRenderer.h"
#include "frontend/TextureCache.h"
#include "platform/engine/Scene.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace bombard::frontend {

class SceneRenderer {
 public:
  // `canvas_texture`: the canvas is a texture of its own even on the software renderer (as on a GPU).
  SceneRenderer(SDL_Renderer* renderer, TextRenderer* text, bool canvas_texture = false);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // The pictures to draw: each becomes a texture the first time it is drawn (waiting for its
  // painting if need be), and its pixels are dropped then. Call once, before drawing.
  void SetArt(ArtBook* art);

  // A digest of everything Draw would put on the canvas for `scene` (objects in drawing order, their
  // boxes and parts, the banner): two equal digests draw the same frame, so the window draws only
  // when it changes. Pure read; cheap beside a Draw.
  uint64_t Signature(const platform::Scene& scene);

  // Draws the scene onto the canvas (no present), with the banner on top when one is set. Only the
  // parts of the canvas where something drawn changed since the last Draw are drawn again, unless
  // `full` (or Invalidate was called, or the canvas or the scene is new): the pixels are the same
  // either way.
  void Draw(const platform::Scene& scene, bool full = false);
  // The next Draw draws the whole canvas (something else was drawn over it).
  void Invalidate() { full_next_ = true; }
  // The box (canvas pixels) was drawn over after the last Draw (a feedback flash): the next Draw
  // draws it again from the scene.
  void Overdrawn(float left, float top, float w, float h);
  // Whether something was drawn over the canvas since the last Draw, which the next one puts right.
  bool overdrawn() const { return !overdrawn_.empty(); }
  // The canvas: the scene at the window's own pixel size (the largest whole-canvas fit in the
  // renderer's output), kept between frames: a texture of its own, or null when it is drawn on the
  // window directly (the software renderer). Valid from the first Draw.
  SDL_Texture* canvas() const { return canvas_; }
  int canvas_w() const { return canvas_w_; }
  int canvas_h() const { return canvas_h_; }
  // Window pixels per canvas pixel.
  float scale() const { return k_; }
  // Shows the canvas centred in the window, with bars in the clear colour around it, and presents.
  void Present();
  // Makes ready ahead what `scene` shows as it stands (a scene built ahead, before it is shown), at
  // the window's scale of the last Draw: its labels are laid out and rendered here, and its
  // pictures and faces at their sizes are made by the next Draws, a little in each, so its first
  // frame finds them ready. Any one thread; nothing else may use `scene` meanwhile.
  void PrepareAhead(const platform::Scene& scene);
  // Draws the whole scene on a second canvas, leaving the canvas and what it remembers as they were
  // (for checking that drawing only what changed gives the same pixels). False when it cannot.
  bool DrawAside(const platform::Scene& scene);
  // Reads the canvas (or the second one) as 0xAARRGGBB pixels, canvas_w() x canvas_h(), after a Draw
  // and before Present. False with SDL's error.
  bool ReadCanvas(std::vector<uint32_t>* pixels, bool aside = false);
  // Window pixels the last Draw drew again (the whole canvas when it drew everything).
  int64_t redrawn_pixels() const { return redrawn_pixels_; }

  // A line of text drawn over the top of the canvas on every frame until it is set back to empty
  // (the game's own messages to the player, such as progress that cannot be saved).
  void SetBanner(std::string text) { banner_ = std::move(text); }
  const std::string& banner() const { return banner_; }
  // The edit in progress, drawn in its field with the composition and the caret (null: none).
  void SetTextEntry(const TextEntry* entry) { entry_ = entry; }

  // How each label drawn in the last Draw was laid out in its box.
  struct LabelDrawn {
    const platform::GameObject* object;
    float box_w, box_h;  // canvas pixels; 0 when the label has no box
    float asked;         // font size asked for, canvas pixels
    TextFit fit;         // in canvas pixels
  };
  const std::vector<LabelDrawn>& labels() const { return labels_; }
  // Rising numbers that would cover one another are drawn moved apart (dx, dy canvas pixels), each
  // keeping the shift it was first given, and the oldest fainter while more than kClearRising rise
  // at once. The last drawing's for `o`, null for a label that is no rising number.
  struct Rise {
    float dx = 0, dy = 0;
    float alpha = 1;
    bool seen = false;
  };
  static constexpr size_t kClearRising = 8;
  const Rise* RiseOf(const platform::GameObject& o) const;
  // Picture names asked for that the art does not have (each drawn as a plain rectangle).
  const std::set<std::string>& missing() const { return cache_.missing(); }
  // Objects drawn in the last Draw.
  size_t drawn() const { return drawn_; }

 private:
  using Tex = TextureCache::Tex;
  // One thing drawn on the canvas: an object, the veil in front of a dialog, or the banner. `rect`
  // holds every pixel it draws (window pixels on the canvas).
  struct Item {
    uint64_t key = 0;
    uint64_t digest = 0;
    const platform::GameObject* object = nullptr;  // null for the veil and the banner
    bool veil = false;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 past the last pixel; empty when x0 >= x1
    int ox0 = 0, oy0 = 0, ox1 = 0, oy1 = 0;  // the largest part it covers opaquely
    ScreenBox box;
  };
  uint64_t ObjectDigest(const platform::GameObject& o, const ScreenBox& b) const;
  // The things to draw for `scene`, each with the pixels it covers.
  void Collect(const platform::Scene& scene);
  // Where this frame's items differ from the last drawn ones, as rectangles of whole tiles.
  void DirtyRects(std::vector<SDL_Rect>* out);
  void DrawItem(const Item& item);
  // Makes the canvas fit the renderer's output; true when it was made anew.
  bool FitCanvas();

  void DrawObject(const platform::GameObject& o, const ScreenBox& b);
  void DrawImage(const platform::GameObject& o, const ScreenBox& b);
  void DrawSlider(const platform::GameObject& o, const ScreenBox& b);
  void DrawButtonFace(const platform::GameObject& o, const ScreenBox& b);
  void DrawLabel(const platform::GameObject& o, const ScreenBox& b);
  void DrawField(const std::string& text, bool placeholder, const ScreenBox& b);
  // An input field; the one being edited shows the composition underlined and the caret.
  void DrawInput(const platform::GameObject& o, const ScreenBox& b);
  // Draws `t` into box `b` (fill is the shown part 0..1, horizontal from the left or vertical from
  // the bottom), tinted by `tint`.
  void DrawTexture(const Tex& t, const ScreenBox& b, platform::Color tint, float fill, bool horizontal);
  void FillRect(const ScreenBox& b, platform::Color c);
  void DrawText(const std::string& text, platform::Color color, float size, const ScreenBox& b, int align,
                const platform::GameObject* o);
  // A box of canvas pixels in window pixels on the canvas, its edges rounded to whole pixels.
  SDL_Rect Pixels(float left, float top, float w, float h) const;
  // While measuring, `r` grows the current item's rectangle; true then (nothing is drawn).
  bool Measured(const SDL_Rect& r);
  bool MeasuredTurned(const SDL_FRect& r, double angle);
  // While measuring: `r` is drawn opaque (nothing under it shows).
  void Opaque(const SDL_Rect& r);
  // Copies `src` of `t` onto `dst` of the canvas. A copy that changes the size is made in two
  // steps, the resizing onto a scratch texture first, so that the pixels it draws never depend on
  // which part of the canvas is being drawn again.
  void Copy(SDL_Texture* t, const SDL_Rect& src, const SDL_Rect& dst, platform::Color mod, SDL_BlendMode blend,
            int flip = 0);
  // Back to drawing on the canvas, within the part being drawn again.
  void BackToCanvas();
  // A picture drawn in box `b` with `tint`, asked for ahead.
  struct FaceAhead {
    std::string picture;
    ScreenBox box;
    platform::Color tint;
  };
  // What the labels of `order` ask of the text renderer at `k` window pixels per canvas pixel.
  std::vector<TextRenderer::Request> TextRequests(const std::vector<platform::GameObject*>& order, float k) const;
  // Makes the pictures asked for ahead, for up to `budget_ms` of this thread's time.
  void MakeFacesAhead(double budget_ms);

  void SpreadRising();

  void DrawBanner();
  // Whether order_[i] is a badge that a picture drawn after it lies over (it is not drawn then).
  bool Covered(size_t i) const;
  // Whether `o` is a solid, unrotated picture over the whole canvas (nothing under it shows).
  bool CoversCanvas(const platform::GameObject& o);

  SDL_Renderer* renderer_;
  TextRenderer* text_;
  std::string banner_;
  std::vector<platform::GameObject*> order_;
  std::vector<LabelDrawn> labels_;
  std::unordered_map<uint64_t, Rise> rising_;  // by object id
  size_t drawn_ = 0;
  const TextEntry* entry_ = nullptr;
  const platform::Scene* drawing_ = nullptr;
  TextureCache cache_;  // the pictures as textures, at the sizes and tints they are drawn at

  // The canvas and what was last drawn on it.
  SDL_Texture* canvas_ = nullptr;
  SDL_Texture* aside_ = nullptr;
  int canvas_w_ = 0, canvas_h_ = 0;
  float k_ = 1;
  std::atomic<float> ahead_scale_{0};  // k_, for PrepareAhead on another thread
  std::mutex faces_ahead_mutex_;
  std::vector<FaceAhead> faces_ahead_;
  bool direct_ = false;       // drawn on the window itself
  SDL_Rect at_{0, 0, 0, 0};   // where the canvas lies in the window
  int out_w_ = 0, out_h_ = 0;  // the window's pixels
  int logical_w_ = 0, logical_h_ = 0;  // the renderer's canvas scaling, set aside while drawing
  bool bars_ = true;          // the bars beside the canvas are to be drawn
  std::vector<SDL_Rect> overdrawn_;  // window pixels on the canvas, drawn over since the last Draw
  bool full_next_ = true;
  std::vector<Item> items_, drawn_items_;
  std::unordered_map<uint64_t, size_t> drawn_index_;
  std::vector<uint8_t> tiles_;
  std::vector<uint8_t> hidden_;  // items wholly under an opaque part of a later one
  SDL_Rect clip_{0, 0, 0, 0};
  Item* measuring_ = nullptr;
  int64_t redrawn_pixels_ = 0;
};

}  // namespace bombard::frontend
