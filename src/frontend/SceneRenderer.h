#pragma once
// Draws a scene onto the 720x1280 canvas: pictures (tint, fill, nine-slice), labels, sliders and
// bars, buttons, input fields and dropdowns, every visible object in hierarchy order.
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/art/ArtBook.h"
#include "frontend/ScreenLayout.h"
#include "frontend/TextEntry.h"
#include "frontend/TextRenderer.h"
#include "platform/engine/Scene.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace bombard::frontend {

class SceneRenderer {
 public:
  SceneRenderer(SDL_Renderer* renderer, TextRenderer* text);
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

  // Clears the canvas and draws the scene (no present), with the banner on top when one is set.
  void Draw(const platform::Scene& scene);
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
  // Picture names asked for that the art does not have (each drawn as a plain rectangle).
  const std::set<std::string>& missing() const { return missing_; }
  // Objects drawn in the last Draw.
  size_t drawn() const { return drawn_; }

 private:
  struct Tex {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0, slice = 0;
    bool opaque = false;
    const Tex* tinted = nullptr;  // the grey face drawn instead whenever a tint is asked for
  };
  void DrawObject(const platform::GameObject& o);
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
  const Tex* Find(const std::string& name);
  // `t` drawn at exactly w x h pixels (nine-sliced when it has a border), made once and kept while
  // it is drawn, so a frame copies it unscaled. Null when it is not worth keeping (yet).
  SDL_Texture* Sized(const Tex& t, int w, int h);
  // A sized texture with the tint multiplied in, so the copy blends without modulation (the
  // renderer's fast path); made once the same tint is asked for in two frames running.
  SDL_Texture* Tinted(SDL_Texture* sized, int w, int h, platform::Color tint);
  // A cleared w x h texture made the render target; `previous` gets the target to go back to.
  SDL_Texture* NewTarget(int w, int h, SDL_Texture** previous);
  void ForgetUnusedSizes();

  void DrawBanner();
  // Whether `o` is a solid, unrotated picture over the whole canvas (nothing under it shows).
  bool CoversCanvas(const platform::GameObject& o);

  SDL_Renderer* renderer_;
  TextRenderer* text_;
  std::string banner_;
  std::map<std::string, Tex> textures_;
  std::vector<platform::GameObject*> order_;
  struct SizedKey {
    SDL_Texture* texture;
    int w, h;
    uint32_t tint;  // 0xffffffff: none
    bool operator==(const SizedKey&) const = default;
  };
  struct SizedHash {
    size_t operator()(const SizedKey& k) const {
      return std::hash<const void*>()(k.texture) ^ (size_t(k.w) * 73856093u) ^ (size_t(k.h) * 19349663u) ^
             (size_t(k.tint) * 83492791u);
    }
  };
  struct SizedEntry {
    SDL_Texture* texture = nullptr;  // null until asked for in two frames running
    uint64_t last_used = 0;
  };
  std::unordered_map<SizedKey, SizedEntry, SizedHash> sized_;
  uint64_t frame_ = 0;
  std::vector<LabelDrawn> labels_;
  std::set<std::string> missing_;
  size_t drawn_ = 0;
  const TextEntry* entry_ = nullptr;
  const platform::Scene* drawing_ = nullptr;
  ArtBook* art_ = nullptr;
  std::unordered_map<const Picture*, SDL_Texture*> made_;  // aliases share one texture
};

}  // namespace bombard::frontend
