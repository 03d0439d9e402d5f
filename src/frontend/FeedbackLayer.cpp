#include "frontend/FeedbackLayer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace bombard::frontend {

using platform::Feedback;

namespace {

constexpr float kPi = 3.14159265f;

struct Rgb {
  uint8_t r, g, b;
};

// The look of each kind: a ring that grows (or shrinks), sparks flying out, chevrons rising, rays.
struct Look {
  float seconds;
  Rgb ring;
  float ring_from, ring_to, ring_width;  // radius in canvas pixels over the flash; 0: no ring
  Rgb spark;
  int sparks;
  float spark_from, spark_to, spark_size;  // sparks fly from one radius to the other
  bool stars;                              // four-point stars, not diamonds
  int chevrons;                            // rising chevrons (an upgrade)
  int rays;                                // turning rays (a boss beaten)
  bool on_field;
};

const Look& LookOf(Feedback kind) {
  static const Look kLooks[platform::kFeedbackKinds] = {
      // Kill: an orange ring bursting out and ten sparks
      {0.45f, {255, 170, 60}, 24, 96, 10, {255, 232, 160}, 10, 14, 112, 9, false, 0, 0, true},
      // BossWin: gold rays turning behind a wide ring and a shower of stars
      {1.0f, {255, 214, 90}, 40, 230, 12, {255, 248, 210}, 16, 30, 210, 14, true, 0, 12, false},
      // Coin: a small gold ring and stars rising out of it (where the finger just reached the
      // coin, so nothing covers it)
      {0.4f, {255, 210, 70}, 10, 48, 6, {255, 240, 170}, 6, 8, 56, 9, true, 0, 0, false},
      // Mission: a green ring and white sparks
      {0.5f, {110, 230, 130}, 18, 80, 8, {235, 255, 235}, 8, 16, 92, 9, false, 0, 0, false},
      // Upgrade: green chevrons climbing out of the line, a light ring
      {0.45f, {140, 255, 160}, 14, 54, 5, {200, 255, 210}, 0, 0, 0, 0, false, 3, 0, false},
      // Equip: a blue-white ring closing in on the item
      {0.4f, {160, 215, 255}, 84, 26, 8, {230, 245, 255}, 6, 70, 20, 8, true, 0, 0, false},
      // ShopGrant: a gold sparkle burst
      {0.55f, {255, 200, 80}, 16, 86, 7, {255, 250, 220}, 12, 12, 104, 12, true, 0, 0, false},
  };
  return kLooks[int(kind)];
}

float EaseOut(float t) { return 1 - (1 - t) * (1 - t); }

// Triangles in canvas pixels (the renderer's scale maps them onto the window's).
class Shapes {
 public:
  void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, Rgb c, float alpha) {
    const SDL_Color col{c.r, c.g, c.b, uint8_t(std::clamp(alpha, 0.0f, 1.0f) * 255)};
    for (auto [x, y] : {std::pair{x0, y0}, std::pair{x1, y1}, std::pair{x2, y2}}) {
      v_.push_back({{x, y}, col, {0, 0}});
      Grow(x, y);
    }
  }
  void Quad(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy, Rgb c, float alpha) {
    Triangle(ax, ay, bx, by, cx, cy, c, alpha);
    Triangle(ax, ay, cx, cy, dx, dy, c, alpha);
  }
  void Ring(float x, float y, float r, float width, Rgb c, float alpha) {
    const int n = 40;
    const float r0 = std::max(0.0f, r - width / 2), r1 = r + width / 2;
    for (int i = 0; i < n; ++i) {
      const float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
      Quad(x + r0 * std::cos(a0), y + r0 * std::sin(a0), x + r1 * std::cos(a0), y + r1 * std::sin(a0),
           x + r1 * std::cos(a1), y + r1 * std::sin(a1), x + r0 * std::cos(a1), y + r0 * std::sin(a1), c, alpha);
    }
  }
  // A four-point star (or a diamond) of half-size `s`.
  void Star(float x, float y, float s, bool star, Rgb c, float alpha) {
    const float w = star ? s * 0.28f : s * 0.6f;
    Quad(x, y - s, x + w, y, x, y + s, x - w, y, c, alpha);
    if (star) Quad(x - s, y, x, y - w, x + s, y, x, y + w, c, alpha);
  }
  void Chevron(float x, float y, float half, float thick, Rgb c, float alpha) {
    Quad(x - half, y + half * 0.6f, x, y - half * 0.4f, x, y - half * 0.4f + thick, x - half, y + half * 0.6f + thick, c, alpha);
    Quad(x, y - half * 0.4f, x + half, y + half * 0.6f, x + half, y + half * 0.6f + thick, x, y - half * 0.4f + thick, c, alpha);
  }
  void Ray(float x, float y, float angle, float from, float to, float half_width, Rgb c, float alpha) {
    const float ca = std::cos(angle), sa = std::sin(angle), px = -sa * half_width, py = ca * half_width;
    Triangle(x + ca * from + px, y + sa * from + py, x + ca * from - px, y + sa * from - py, x + ca * to, y + sa * to, c, alpha);
  }
  void Flush(SDL_Renderer* renderer) {
    if (v_.empty()) return;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer, nullptr, v_.data(), int(v_.size()), nullptr, 0);
    v_.clear();
  }
  // The box (canvas pixels) the shapes since the last Reset cover, a pixel wider all round.
  void Reset() { x0_ = y0_ = 1e9f, x1_ = y1_ = -1e9f; }
  bool Box(float* l, float* t, float* w, float* h) const {
    if (x1_ < x0_) return false;
    *l = x0_ - 2, *t = y0_ - 2, *w = x1_ - x0_ + 4, *h = y1_ - y0_ + 4;
    return true;
  }

 private:
  void Grow(float x, float y) {
    x0_ = std::min(x0_, x), y0_ = std::min(y0_, y), x1_ = std::max(x1_, x), y1_ = std::max(y1_, y);
  }
  std::vector<SDL_Vertex> v_;
  float x0_ = 1e9f, y0_ = 1e9f, x1_ = -1e9f, y1_ = -1e9f;
};

}  // namespace

float FeedbackLayer::Duration(Feedback kind) { return LookOf(kind).seconds; }

bool FeedbackLayer::OnField(Feedback kind) { return LookOf(kind).on_field; }

bool FeedbackLayer::FieldShowsAt(const platform::Scene& scene, float x, float y) {
  using platform::GameObject;
  std::vector<GameObject*> order;
  ScreenLayout::DrawOrder(scene, &order);
  // The field's tree: the node that holds the field's layer (its backdrop, ground and monsters).
  const GameObject* field = nullptr;
  for (const GameObject* o : order) {
    if (o->layer == GameObject::Layer::Modal) return false;  // a dialog veils the whole field
    if (o->layer == GameObject::Layer::Field && !field) field = o->parent() ? o->parent() : o;
  }
  const GameObject* field_root = field;
  while (field_root && field_root->parent()) field_root = field_root->parent();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const GameObject* o = *it;
    if (!o->image || !o->image->enabled || o->image->color.a == 0) continue;
    const ScreenBox b = ScreenLayout::BoxOf(*o);
    if (b.w <= 0 || b.h <= 0 || !b.Contains(x, y)) continue;
    const GameObject* root = o;
    while (root->parent()) root = root->parent();
    if (field && root != field_root) return true;  // a copy placed at the root: a field effect, a coin
    for (const GameObject* a = o; a; a = a->parent())
      if (a == field) return true;
    return false;  // a picture of the screen: a panel over the field
  }
  return true;
}

void FeedbackLayer::Add(const std::vector<platform::FeedbackCue>& cues, const platform::Scene* scene) {
  for (const platform::FeedbackCue& c : cues) {
    if (OnField(c.kind) && scene && !FieldShowsAt(*scene, c.x, c.y)) continue;
    flashes_.push_back({c, 0});
  }
  // A burst of kills (a drone and a bomb at once) keeps the newest few.
  constexpr size_t kMost = 24;
  if (flashes_.size() > kMost) flashes_.erase(flashes_.begin(), flashes_.end() - kMost);
}

void FeedbackLayer::Update(float dt) {
  for (Flash& f : flashes_) f.age += dt;
  flashes_.erase(std::remove_if(flashes_.begin(), flashes_.end(),
                                [](const Flash& f) { return f.age >= Duration(f.cue.kind); }),
                 flashes_.end());
}

void FeedbackLayer::Draw(SDL_Renderer* renderer, SceneRenderer* scene_renderer) const {
  Shapes shapes;
  for (const Flash& f : flashes_) {
    const Look& look = LookOf(f.cue.kind);
    const float t = std::clamp(f.age / look.seconds, 0.0f, 1.0f), e = EaseOut(t);
    const float x = f.cue.x, y = f.cue.y;
    const float fade = t < 0.15f ? 1.0f : 1 - (t - 0.15f) / 0.85f;
    shapes.Reset();
    for (int r = 0; r < look.rays; ++r) {
      const float a = 2 * kPi * r / look.rays + t * 0.8f;
      shapes.Ray(x, y, a, 30 + 40 * e, 120 + 160 * e, 10, look.ring, 0.55f * fade);
    }
    if (look.ring_to > 0)
      shapes.Ring(x, y, look.ring_from + (look.ring_to - look.ring_from) * e, look.ring_width * (1 - 0.6f * t), look.ring,
                  0.9f * fade);
    for (int s = 0; s < look.sparks; ++s) {
      // Each spark its own angle and a slightly different reach, the same on every frame.
      const float a = 2 * kPi * (s + 0.5f * float(s % 2)) / look.sparks + 0.3f;
      const float reach = 1 - 0.25f * float((s * 7) % 4) / 3;
      const float r = look.spark_from + (look.spark_to - look.spark_from) * e * reach;
      const float rise = f.cue.kind == Feedback::Coin ? -30 * e : 0;  // a coin's stars drift up
      shapes.Star(x + r * std::cos(a), y + r * std::sin(a) + rise, look.spark_size * (1 - 0.5f * t), look.stars,
                  look.spark, fade);
    }
    for (int c = 0; c < look.chevrons; ++c) {
      const float lift = 80 * std::clamp(e * 1.2f - 0.15f * c, 0.0f, 1.0f);
      shapes.Chevron(x, y - 10 - 22 * c - lift, 26, 9, look.ring, fade * (1 - 0.2f * c));
    }
    float l, tp, w, h;
    if (scene_renderer && shapes.Box(&l, &tp, &w, &h)) scene_renderer->Overdrawn(l, tp, w, h);
  }
  shapes.Flush(renderer);
}

}  // namespace bombard::frontend
