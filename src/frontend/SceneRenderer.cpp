#include "frontend/SceneRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "frontend/art/ArtPainters.h"

namespace bombard::frontend {

using platform::Color;
using platform::GameObject;

namespace {
constexpr Color kTrack{0, 0, 0, 150};
constexpr Color kBarFill{232, 72, 56, 255};
constexpr Color kFieldBack{250, 250, 246, 235};
constexpr Color kVeil{0, 0, 0, 140};

ScreenBox WholeCanvas() {
  ScreenBox b;
  b.cx = ScreenLayout::CanvasW() / 2, b.cy = ScreenLayout::CanvasH() / 2;
  b.w = ScreenLayout::CanvasW(), b.h = ScreenLayout::CanvasH();
  return b;
}
bool LooksUnavailable(const GameObject& o) { return o.button && (!o.button->enabled || o.button->unavailable); }

// The tint `o`'s picture is drawn with: a control that looks unavailable has a dim grey face,
// whatever its colour.
Color PictureTint(const GameObject& o) {
  Color tint = o.image->color;
  if (LooksUnavailable(o)) {
    const uint8_t grey = uint8_t(std::min(255.0f, (0.299f * tint.r + 0.587f * tint.g + 0.114f * tint.b) * 0.5f + 40));
    tint = {grey, grey, grey, tint.a};
  }
  return tint;
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, TextRenderer* text, bool canvas_texture)
    : renderer_(renderer), text_(text), cache_(renderer) {
  cache_.SetBackToCanvas([this] { BackToCanvas(); });
  // The software renderer draws on the window's own pixels, which stay as drawn from one present to
  // the next: the canvas is drawn there directly. A GPU's frame is gone once shown: the canvas is a
  // texture of its own, copied to the window each frame.
  SDL_RendererInfo info{};
  direct_ = !canvas_texture && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

SceneRenderer::~SceneRenderer() {
  if (canvas_) SDL_DestroyTexture(canvas_);
  if (aside_) SDL_DestroyTexture(aside_);
}

void SceneRenderer::SetArt(ArtBook* art) { cache_.SetArt(art); }

namespace {

// A 64-bit digest of what is drawn, a word at a time (it runs over every visible object each frame).
struct Digest {
  uint64_t h = 1469598103934665603ull;
  void Mix(uint64_t v) {
    h = (h ^ v) * 0x9e3779b97f4a7c15ull;
    h ^= h >> 29;
  }
  template <class T>
  void Add(const T& v) {
    static_assert(sizeof(T) <= 8 && std::is_trivially_copyable_v<T>);
    uint64_t word = 0;
    std::memcpy(&word, &v, sizeof v);
    Mix(word);
  }
  void Add(const std::string& s) {
    Mix(s.size());
    Mix(std::hash<std::string_view>()(s));
  }
};

constexpr uint64_t kVeilKey = 1ull << 63;   // or'ed with the dialog's id
constexpr uint64_t kBannerKey = ~0ull;
constexpr int kTile = 32;                   // the canvas is drawn again in whole tiles of this size
constexpr Color kClear{16, 16, 24, 255};

bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

// Texts are rendered at a scale rounded to eighths of an octave, so a label that grows or shrinks
// as it animates reuses a few textures instead of rendering a new one every frame; and at the
// window's own pixel size (`k` window pixels per canvas pixel), so the glyphs are drawn for the
// pixels they land on rather than scaled. The rendered pixels per canvas pixel of a text in `b`.
float TextScale(const ScreenBox& b, float k) {
  const float q = std::max(1e-3f, b.px_per_unit);
  const float kq = std::exp2(std::round(std::log2(q) * 8) / 8);
  return kq / q * k;
}

}  // namespace

uint64_t SceneRenderer::ObjectDigest(const GameObject& o, const ScreenBox& b) const {
  Digest d;
  d.Add(o.id());
  d.Add(b.cx), d.Add(b.cy), d.Add(b.w), d.Add(b.h), d.Add(b.px_per_unit), d.Add(b.angle);
  d.Add(uint8_t(b.flip_x | b.flip_y << 1));
  if (o.image) {
    const platform::Image& im = *o.image;
    d.Add(im.picture), d.Add(im.color), d.Add(im.fill), d.Add(uint8_t(im.enabled | im.fill_horizontal << 1));
  }
  if (o.label) {
    d.Add(o.label->text), d.Add(o.label->color), d.Add(o.label->font_size), d.Add(o.label->align);
    d.Add(uint8_t(o.label->outline));
    if (const Rise* r = RiseOf(o)) d.Add(r->alpha);
  }
  if (o.slider) d.Add(o.slider->min), d.Add(o.slider->max), d.Add(o.slider->value);
  if (o.button) d.Add(uint8_t(o.button->enabled | o.button->unavailable << 1));
  if (o.input) {
    d.Add(o.input->text), d.Add(o.input->placeholder);
    // The field being typed into shows the composition and the blinking caret.
    if (entry_ && drawing_ && entry_->Focused(drawing_) == &o) {
      d.Add(entry_->caret()), d.Add(entry_->composition());
      d.Add(uint8_t((SDL_GetTicks() - entry_->last_edit()) % 1000 < 600));
    }
  }
  if (o.dropdown) {
    d.Add(o.dropdown->value);
    for (const std::string& option : o.dropdown->options) d.Add(option);
  }
  return d.h;
}

uint64_t SceneRenderer::Signature(const platform::Scene& scene) {
  Digest d;
  drawing_ = &scene;
  ScreenLayout::DrawOrder(scene, &order_);
  for (const GameObject* o : order_) d.Add(ObjectDigest(*o, ScreenLayout::BoxOf(*o)));
  d.Add(banner_);
  return d.h;
}

void SceneRenderer::Overdrawn(float left, float top, float w, float h) {
  if (w > 0 && h > 0) overdrawn_.push_back(Pixels(left, top, w, h));
}

SDL_Rect SceneRenderer::Pixels(float left, float top, float w, float h) const {
  const int x0 = int(std::lround(left * k_)), y0 = int(std::lround(top * k_));
  const int x1 = int(std::lround((left + w) * k_)), y1 = int(std::lround((top + h) * k_));
  return {x0, y0, x1 - x0, y1 - y0};
}

bool SceneRenderer::Measured(const SDL_Rect& r) {
  if (!measuring_) return false;
  if (Empty(r)) return true;
  Item& it = *measuring_;
  if (it.x0 >= it.x1) {
    it.x0 = r.x, it.y0 = r.y, it.x1 = r.x + r.w, it.y1 = r.y + r.h;
  } else {
    it.x0 = std::min(it.x0, r.x), it.y0 = std::min(it.y0, r.y);
    it.x1 = std::max(it.x1, r.x + r.w), it.y1 = std::max(it.y1, r.y + r.h);
  }
  return true;
}

void SceneRenderer::Opaque(const SDL_Rect& r) {
  Item& it = *measuring_;
  if (int64_t(r.w) * r.h > int64_t(it.ox1 - it.ox0) * (it.oy1 - it.oy0))
    it.ox0 = r.x, it.oy0 = r.y, it.ox1 = r.x + r.w, it.oy1 = r.y + r.h;
}

bool SceneRenderer::MeasuredTurned(const SDL_FRect& r, double angle) {
  if (!measuring_) return false;
  // The turned rectangle's bounds, with a pixel to spare each side for the rounding.
  const double a = angle * 3.14159265358979323846 / 180, c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
  const double hw = (r.w * c + r.h * s) / 2, hh = (r.w * s + r.h * c) / 2;
  const double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0;
  const int x0 = int(std::floor(cx - hw)) - 2, y0 = int(std::floor(cy - hh)) - 2;
  return Measured({x0, y0, int(std::ceil(cx + hw)) + 2 - x0, int(std::ceil(cy + hh)) + 2 - y0});
}

bool SceneRenderer::FitCanvas() {
  int out_w = 0, out_h = 0;
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  if (target) SDL_SetRenderTarget(renderer_, nullptr);
  if (SDL_GetRendererOutputSize(renderer_, &out_w, &out_h) != 0 || out_w <= 0 || out_h <= 0) out_w = 1, out_h = 1;
  if (target) SDL_SetRenderTarget(renderer_, target);
  const float cw = ScreenLayout::CanvasW(), ch = ScreenLayout::CanvasH();
  const float k = std::min(out_w / cw, out_h / ch);
  const int w = std::clamp(int(std::lround(cw * k)), 1, out_w), h = std::clamp(int(std::lround(ch * k)), 1, out_h);
  at_ = {(out_w - w) / 2, (out_h - h) / 2, w, h};
  if ((direct_ || canvas_) && w == canvas_w_ && h == canvas_h_ && k == k_ && out_w == out_w_ && out_h == out_h_) return false;
  out_w_ = out_w, out_h_ = out_h;
  if (canvas_) SDL_DestroyTexture(canvas_);
  canvas_ = nullptr;
  if (!direct_) {
    canvas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (canvas_) SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
    else std::fprintf(stderr, "bombard: cannot make the canvas: %s\n", SDL_GetError());
  }
  canvas_w_ = w, canvas_h_ = h, k_ = k;
  ahead_scale_.store(k);
  // The sized pictures and texts were made for the old scale.
  cache_.ForgetSizes();
  return true;
}

void SceneRenderer::Collect(const platform::Scene& scene) {
  labels_.clear();
  items_.clear();
  drawing_ = &scene;
  ScreenLayout::DrawOrder(scene, &order_);
  SpreadRising();
  // What lies under a solid cover of the whole canvas cannot be seen: drawing starts at the cover.
  size_t first = order_.size();
  while (first > 0 && !CoversCanvas(*order_[first - 1])) --first;
  first = first > 0 ? first - 1 : 0;
  const SDL_Rect whole{0, 0, canvas_w_, canvas_h_};
  for (size_t i = first; i < order_.size(); ++i) {
    const GameObject& o = *order_[i];
    if (Covered(i)) continue;
    if (o.layer == GameObject::Layer::Modal) {  // what is behind a dialog is dimmed
      Item veil;
      veil.key = kVeilKey | o.id();
      veil.veil = true;
      veil.x1 = canvas_w_, veil.y1 = canvas_h_;
      items_.push_back(veil);
    }
    Item it;
    it.key = o.id();
    it.box = ScreenLayout::BoxOf(o);
    if (const Rise* r = RiseOf(o)) it.box.cx += r->dx, it.box.cy += r->dy;
    it.digest = ObjectDigest(o, it.box);
    it.object = &o;
    items_.push_back(it);
    measuring_ = &items_.back();
    DrawObject(o, it.box);
    measuring_ = nullptr;
  }
  drawn_ = order_.size();
  if (!banner_.empty()) {
    Item it;
    it.key = kBannerKey;
    Digest d;
    d.Add(banner_);
    it.digest = d.h;
    items_.push_back(it);
    measuring_ = &items_.back();
    DrawBanner();
    measuring_ = nullptr;
  }
  // Nothing is drawn off the canvas.
  for (Item& it : items_) {
    it.x0 = std::max(it.x0, whole.x), it.y0 = std::max(it.y0, whole.y);
    it.x1 = std::min(it.x1, whole.w), it.y1 = std::min(it.y1, whole.h);
  }
}

void SceneRenderer::DirtyRects(std::vector<SDL_Rect>* out) {
  const int tw = (canvas_w_ + kTile - 1) / kTile, th = (canvas_h_ + kTile - 1) / kTile;
  tiles_.assign(size_t(tw) * th, 0);
  auto mark = [&](const Item& it) {
    if (it.x0 >= it.x1 || it.y0 >= it.y1) return;
    for (int ty = it.y0 / kTile; ty <= (it.y1 - 1) / kTile; ++ty)
      for (int tx = it.x0 / kTile; tx <= (it.x1 - 1) / kTile; ++tx) tiles_[size_t(ty) * tw + tx] = 1;
  };
  // An item changed, came or went: its old and new pixels. An item now drawn before one it was
  // drawn after: its pixels, where the two may overlap.
  std::vector<uint8_t> kept(drawn_items_.size(), 0);
  size_t latest = 0;
  bool any = false;
  for (const Item& it : items_) {
    auto found = drawn_index_.find(it.key);
    if (found == drawn_index_.end()) {
      mark(it);
      continue;
    }
    const size_t at = found->second;
    const Item& was = drawn_items_[at];
    kept[at] = 1;
    if (was.digest != it.digest || was.x0 != it.x0 || was.y0 != it.y0 || was.x1 != it.x1 || was.y1 != it.y1) {
      mark(was);
      mark(it);
    } else if (any && at < latest) {
      mark(it);
    }
    latest = any ? std::max(latest, at) : at;
    any = true;
  }
  for (size_t i = 0; i < drawn_items_.size(); ++i)
    if (!kept[i]) mark(drawn_items_[i]);
  for (const SDL_Rect& r : overdrawn_) {
    Item drawn_over;
    drawn_over.x0 = std::max(0, r.x), drawn_over.y0 = std::max(0, r.y);
    drawn_over.x1 = std::min(canvas_w_, r.x + r.w), drawn_over.y1 = std::min(canvas_h_, r.y + r.h);
    mark(drawn_over);
  }
  // Runs of tiles along each row, a run joined with the one above when they span the same columns.
  out->clear();
  std::vector<size_t> open;  // runs of the row above, in `out`
  for (int ty = 0; ty < th; ++ty) {
    std::vector<size_t> row;
    for (int tx = 0; tx < tw;) {
      if (!tiles_[size_t(ty) * tw + tx]) {
        ++tx;
        continue;
      }
      int end = tx;
      while (end < tw && tiles_[size_t(ty) * tw + end]) ++end;
      const int x = tx * kTile, w = std::min(end * kTile, canvas_w_) - x;
      const int y = ty * kTile, h = std::min((ty + 1) * kTile, canvas_h_) - y;
      bool joined = false;
      for (size_t r : open)
        if ((*out)[r].x == x && (*out)[r].w == w) {
          (*out)[r].h += h;
          row.push_back(r);
          joined = true;
          break;
        }
      if (!joined) {
        row.push_back(out->size());
        out->push_back({x, y, w, h});
      }
      tx = end;
    }
    open = std::move(row);
  }
}

void SceneRenderer::Draw(const platform::Scene& scene, bool full) {
  if (FitCanvas()) full = true;
  if (!direct_ && !canvas_) return;
  if (direct_) {
    // On the window itself, pixel for pixel: the renderer's own canvas scaling (which maps the
    // pointer onto the canvas) is set aside until Present.
    SDL_SetRenderTarget(renderer_, nullptr);
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(renderer_, &lw, &lh);
    if (lw) {
      logical_w_ = lw, logical_h_ = lh;
      SDL_RenderSetLogicalSize(renderer_, 0, 0);
    }
    SDL_RenderSetViewport(renderer_, &at_);
  } else {
    cache_.Target(canvas_, false);
  }
  Collect(scene);
  std::vector<SDL_Rect> rects;
  if (full || full_next_) rects.push_back({0, 0, canvas_w_, canvas_h_});
  else DirtyRects(&rects);
  full_next_ = false;
  overdrawn_.clear();
  bars_ = bars_ || rects.size() == 1 && rects[0].w == canvas_w_ && rects[0].h == canvas_h_;
  // What lies wholly under an opaque part of something drawn later is not drawn; a part of the
  // canvas under one opaque part is drawn from there on.
  std::vector<size_t> opaque;
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].ox0 < items_[i].ox1 && items_[i].oy0 < items_[i].oy1) opaque.push_back(i);
  auto inside = [](const Item& o, int x0, int y0, int x1, int y1) {
    return o.ox0 <= x0 && o.oy0 <= y0 && o.ox1 >= x1 && o.oy1 >= y1;
  };
  hidden_.assign(items_.size(), 0);
  for (size_t i = 0; i < items_.size(); ++i)
    for (size_t j : opaque)
      if (j > i && inside(items_[j], items_[i].x0, items_[i].y0, items_[i].x1, items_[i].y1)) {
        hidden_[i] = 1;
        break;
      }
  redrawn_pixels_ = 0;
  for (const SDL_Rect& r : rects) {
    size_t from = 0;
    for (auto j = opaque.rbegin(); j != opaque.rend(); ++j)
      if (inside(items_[*j], r.x, r.y, r.x + r.w, r.y + r.h)) {
        from = *j;
        break;
      }
    redrawn_pixels_ += int64_t(r.w) * r.h;
    clip_ = r;
    SDL_RenderSetClipRect(renderer_, &clip_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, kClear.r, kClear.g, kClear.b, kClear.a);
    SDL_RenderFillRect(renderer_, &clip_);
    for (size_t i = from; i < items_.size(); ++i) {
      const Item& it = items_[i];
      if (!hidden_[i] && it.x0 < r.x + r.w && it.x1 > r.x && it.y0 < r.y + r.h && it.y1 > r.y) DrawItem(it);
    }
  }
  clip_ = {0, 0, 0, 0};
  SDL_RenderSetClipRect(renderer_, nullptr);
  drawn_items_.swap(items_);
  drawn_index_.clear();
  for (size_t i = 0; i < drawn_items_.size(); ++i) drawn_index_[drawn_items_[i].key] = i;
  text_->EndFrame();
  cache_.ForgetUnusedSizes();
  MakeFacesAhead(2);
  cache_.EndFrame();
}

bool SceneRenderer::DrawAside(const platform::Scene& scene) {
  if (!canvas_ && !direct_) return false;
  int w = 0, h = 0;
  if (aside_) SDL_QueryTexture(aside_, nullptr, nullptr, &w, &h);
  if (!aside_ || w != canvas_w_ || h != canvas_h_) {
    if (aside_) SDL_DestroyTexture(aside_);
    aside_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, canvas_w_, canvas_h_);
    if (!aside_) return false;
  }
  const std::vector<Item> items = drawn_items_;
  const bool full_next = full_next_;
  const std::vector<SDL_Rect> overdrawn = overdrawn_;
  const int64_t redrawn = redrawn_pixels_;
  const bool direct = direct_;
  const int out_w = out_w_, out_h = out_h_;
  std::swap(canvas_, aside_);
  direct_ = false;
  Draw(scene, true);
  direct_ = direct;
  std::swap(canvas_, aside_);
  out_w_ = out_w, out_h_ = out_h;
  drawn_items_ = items;
  drawn_index_.clear();
  for (size_t i = 0; i < drawn_items_.size(); ++i) drawn_index_[drawn_items_[i].key] = i;
  full_next_ = full_next;
  overdrawn_ = overdrawn;
  redrawn_pixels_ = redrawn;
  return true;
}

void SceneRenderer::PrepareAhead(const platform::Scene& scene) {
  const float k = ahead_scale_.load();
  if (!(k > 0)) return;
  // The labels shown now, then those of the dialogs, which the scene's start may show (the help of
  // a first start).
  std::vector<GameObject*> order;
  ScreenLayout::DrawOrder(scene, &order);
  std::unordered_set<const GameObject*> shown(order.begin(), order.end());
  for (GameObject* o : scene.Objects()) {
    if (shown.count(o)) continue;
    const GameObject* up = o;
    while (up && up->layer != GameObject::Layer::Modal) up = up->parent();
    if (up) order.push_back(o);
  }
  std::vector<FaceAhead> faces;
  for (size_t i = 0; i < order.size(); ++i) {  // as DrawImage and DrawButtonFace ask for them
    const GameObject& o = *order[i];
    const ScreenBox b = ScreenLayout::BoxOf(o);
    if (b.angle != 0 || b.w <= 0 || b.h <= 0) continue;
    if (o.image && o.image->enabled && (!o.image->picture.empty() || o.button)) {
      faces.push_back({o.image->picture.empty() ? "Button" : o.image->picture, b,
                       o.slider ? o.image->color : PictureTint(o)});
    } else if (!o.image && !o.slider && o.button) {
      faces.push_back({"Button", b, o.button->enabled ? Color::White() : Color{130, 130, 130, 255}});
    }
  }
  {
    std::lock_guard<std::mutex> lock(faces_ahead_mutex_);
    faces_ahead_ = std::move(faces);
  }
  text_->RenderAhead(TextRequests(order, k));
}

std::vector<TextRenderer::Request> SceneRenderer::TextRequests(const std::vector<GameObject*>& order, float k) const {
  std::vector<TextRenderer::Request> requests;
  for (const GameObject* o : order) {
    if (!o->label || o->label->text.empty()) continue;  // as DrawLabel asks for it
    const ScreenBox b = ScreenLayout::BoxOf(*o);
    const platform::Color c = o->label->color;
    const float r = TextScale(b, k);
    requests.push_back({o->label->text, {c.r, c.g, c.b, 255}, o->label->font_size * b.px_per_unit * r, b.w * r,
                        b.h * r, o->label->align, k});
  }
  return requests;
}

void SceneRenderer::MakeFacesAhead(double budget_ms) {
  std::vector<FaceAhead> faces;
  {
    std::lock_guard<std::mutex> lock(faces_ahead_mutex_);
    if (faces_ahead_.empty()) return;
    faces.swap(faces_ahead_);
  }
  const auto start = std::chrono::steady_clock::now();
  size_t done = 0;
  for (; done < faces.size(); ++done) {
    if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() > budget_ms) break;
    const FaceAhead& f = faces[done];
    const Tex* t = cache_.Find(f.picture);
    if (!t) continue;
    // As DrawTexture makes them: the grey face for a tint, at the box's window pixels, tinted.
    if (t->tinted && !(f.tint.r == 255 && f.tint.g == 255 && f.tint.b == 255)) t = t->tinted;
    const SDL_Rect box = Pixels(f.box.left(), f.box.top(), f.box.w, f.box.h);
    if (Empty(box) || (t->slice == 0 && box.w == t->w && box.h == t->h)) continue;
    SDL_Texture* sized = cache_.Sized(*t, box.w, box.h, true);
    if (sized && !(f.tint == Color::White())) cache_.Tinted(*t, sized, box.w, box.h, f.tint, true);
  }
  if (done < faces.size()) {
    std::lock_guard<std::mutex> lock(faces_ahead_mutex_);
    if (faces_ahead_.empty()) faces_ahead_.assign(faces.begin() + long(done), faces.end());
  }
}

const SceneRenderer::Rise* SceneRenderer::RiseOf(const GameObject& o) const {
  if (!o.label || !o.label->rising) return nullptr;
  auto it = rising_.find(o.id());
  return it == rising_.end() ? nullptr : &it->second;
}

void SceneRenderer::SpreadRising() {
  struct Number {
    const GameObject* o;
    ScreenBox box;  // around the text itself
  };
  std::vector<Number> numbers;
  for (const GameObject* o : order_) {
    if (!o->label || !o->label->rising || o->label->text.empty()) continue;
    ScreenBox b = ScreenLayout::BoxOf(*o);
    const TextFit fit = text_->Fit(o->label->text, o->label->font_size * b.px_per_unit, b.w, b.h);
    b.w = std::min(b.w, float(fit.width) + 6), b.h = std::min(b.h, float(fit.height) + 2);
    numbers.push_back({o, b});
  }
  for (auto& [id, r] : rising_) r.seen = false;
  // Oldest first: an older number keeps its place, a newer one moves aside.
  std::sort(numbers.begin(), numbers.end(), [](const Number& a, const Number& b) { return a.o->id() < b.o->id(); });
  std::vector<ScreenBox> placed;
  auto overlap = [&](const ScreenBox& b) {
    float most = 0;
    for (const ScreenBox& p : placed) {
      const float w = std::min(b.left() + b.w, p.left() + p.w) - std::max(b.left(), p.left());
      const float h = std::min(b.top() + b.h, p.top() + p.h) - std::max(b.top(), p.top());
      if (w > 0 && h > 0) most = std::max(most, w * h);
    }
    return most;
  };
  const float canvas_w = ScreenLayout::CanvasW();
  for (const Number& n : numbers) {
    auto [at, fresh] = rising_.try_emplace(n.o->id());
    Rise& r = at->second;
    r.seen = true;
    if (fresh) {
      // Aside by its own width, right, left, further right ..., kept on the canvas; then the same a
      // line lower, and so on: the first place that covers nothing, else the one covering least.
      float best_dx = 0, best_dy = 0, best = -1;
      for (int row = 0; row < 3 && best != 0; ++row)
        for (int k = 0; k < 7 && best != 0; ++k) {
          const float step = float((k + 1) / 2) * (n.box.w + 4) * (k % 2 ? 1 : -1);
          ScreenBox b = n.box;
          b.cx = std::clamp(n.box.cx + step, b.w / 2, canvas_w - b.w / 2);
          b.cy += float(row) * n.box.h;
          const float o = overlap(b);
          if (best < 0 || o < best) best = o, best_dx = b.cx - n.box.cx, best_dy = b.cy - n.box.cy;
        }
      r.dx = best_dx, r.dy = best_dy;
    }
    ScreenBox b = n.box;
    b.cx += r.dx, b.cy += r.dy;
    placed.push_back(b);
  }
  for (auto it = rising_.begin(); it != rising_.end();) it = it->second.seen ? std::next(it) : rising_.erase(it);
  // Past the newest kClearRising, each older one a step fainter.
  for (size_t i = 0; i < numbers.size(); ++i) {
    const size_t newer = numbers.size() - 1 - i;
    rising_[numbers[i].o->id()].alpha =
        newer < kClearRising ? 1.0f : std::max(0.3f, 1.0f - 0.12f * float(newer - kClearRising + 1));
  }
}

void SceneRenderer::DrawItem(const Item& it) {
  if (it.veil) FillRect(WholeCanvas(), kVeil);
  else if (it.object) DrawObject(*it.object, it.box);
  else if (it.key == kBannerKey) DrawBanner();
}

void SceneRenderer::Present() {
  SDL_SetRenderTarget(renderer_, nullptr);
  // The canvas goes on pixel for pixel, the renderer's own canvas scaling set aside meanwhile.
  int lw = 0, lh = 0;
  SDL_RenderGetLogicalSize(renderer_, &lw, &lh);
  if (lw) logical_w_ = lw, logical_h_ = lh;
  SDL_RenderSetLogicalSize(renderer_, 0, 0);
  const SDL_Rect& at = at_;
  // The bars beside the canvas, where the window shows more than the canvas: on a window that
  // keeps its pixels, only when the whole canvas was drawn.
  if (!direct_ || bars_) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, kClear.r, kClear.g, kClear.b, kClear.a);
    const SDL_Rect bars[4] = {{0, 0, out_w_, at.y}, {0, at.y + at.h, out_w_, out_h_ - at.y - at.h},
                              {0, at.y, at.x, at.h}, {at.x + at.w, at.y, out_w_ - at.x - at.w, at.h}};
    for (const SDL_Rect& b : bars)
      if (!Empty(b)) SDL_RenderFillRect(renderer_, &b);
    bars_ = false;
  }
  if (canvas_ && !direct_) SDL_RenderCopy(renderer_, canvas_, nullptr, &at);
  SDL_RenderPresent(renderer_);
  if (logical_w_) SDL_RenderSetLogicalSize(renderer_, logical_w_, logical_h_);
}

bool SceneRenderer::ReadCanvas(std::vector<uint32_t>* pixels, bool aside) {
  SDL_Texture* t = aside ? aside_ : canvas_;
  if ((aside && !aside_) || (!aside && !direct_ && !canvas_) || canvas_w_ <= 0 || canvas_h_ <= 0) return false;
  pixels->assign(size_t(canvas_w_) * canvas_h_, 0);
  SDL_SetRenderTarget(renderer_, t);
  if (!t) {  // the window itself: the canvas's part of it, pixel for pixel
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(renderer_, &lw, &lh);
    if (lw) logical_w_ = lw, logical_h_ = lh, SDL_RenderSetLogicalSize(renderer_, 0, 0);
    SDL_RenderSetViewport(renderer_, &at_);
  }
  const bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->data(), canvas_w_ * 4) == 0;
  for (uint32_t& p : *pixels) p |= 0xff000000u;  // the canvas is opaque, whatever the surface says
  return ok;
}

bool SceneRenderer::Covered(size_t i) const {
  const GameObject& badge = *order_[i];
  if (!badge.image || !badge.image->badge) return false;
  const ScreenBox b = ScreenLayout::BoxOf(badge);
  for (size_t j = i + 1; j < order_.size(); ++j) {
    const GameObject& o = *order_[j];
    if (!o.image || !o.image->enabled || o.image->color.a == 0) continue;
    bool own = false;  // the badge's own parts sit on it
    for (const GameObject* a = o.parent(); a && !own; a = a->parent()) own = a == &badge;
    if (!own && ScreenLayout::BoxOf(o).Contains(b.cx, b.cy)) return true;
  }
  return false;
}

bool SceneRenderer::CoversCanvas(const GameObject& o) {
  if (!o.image || !o.image->enabled || o.slider || o.image->color.a != 255 || o.image->fill < 1) return false;
  const Tex* t = o.image->picture.empty() ? nullptr : cache_.Find(o.image->picture);
  if (!t || !t->opaque) return false;
  const ScreenBox b = ScreenLayout::BoxOf(o);
  return b.angle == 0 && b.left() <= 0.5f && b.top() <= 0.5f && b.left() + b.w >= ScreenLayout::CanvasW() - 0.5f &&
         b.top() + b.h >= ScreenLayout::CanvasH() - 0.5f;
}

void SceneRenderer::DrawBanner() {
  // Over everything, in a dark red band the field never uses, just below the currency bar so the
  // player still sees what they hold and reaches the menu controls.
  ScreenBox band;
  band.cx = ScreenLayout::CanvasW() / 2;
  band.w = ScreenLayout::CanvasW();
  band.h = 64;
  // The band's top edge is at 84, so its centre is 84 + 32 = 116 and it ends at 148.
  band.cy = 84 + band.h / 2;
  FillRect(band, Color{120, 16, 24, 235});
  ScreenBox text = band;
  // The text box keeps its centre, so this leaves 16 pixels free at either end.
  text.w -= 32;
  DrawText(banner_, Color::White(), 26, text, 0, nullptr);
}

void SceneRenderer::BackToCanvas() {
  SDL_SetRenderTarget(renderer_, direct_ ? nullptr : canvas_);
  if (!Empty(clip_)) SDL_RenderSetClipRect(renderer_, &clip_);
}

void SceneRenderer::Copy(SDL_Texture* t, const SDL_Rect& src, const SDL_Rect& dst, Color mod, SDL_BlendMode blend,
                         int flip) {
  if (Empty(src) || Empty(dst)) return;
  const SDL_Rect* from = &src;
  const SDL_Rect at{0, 0, dst.w, dst.h};
  if (src.w != dst.w || src.h != dst.h) {
    SDL_Texture* s = cache_.Scratch(2, dst.w, dst.h);
    if (!s) return;
    cache_.Target(s, false);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, t, &src, &at);
    BackToCanvas();
    t = s;
    from = &at;
  }
  SDL_SetTextureColorMod(t, mod.r, mod.g, mod.b);
  SDL_SetTextureAlphaMod(t, mod.a);
  SDL_SetTextureBlendMode(t, blend);
  if (flip == 0) SDL_RenderCopy(renderer_, t, from, &dst);
  else SDL_RenderCopyEx(renderer_, t, from, &dst, 0, nullptr, SDL_RendererFlip(flip));
}

void SceneRenderer::DrawObject(const GameObject& o, const ScreenBox& b) {
  if (o.slider) DrawSlider(o, b);
  else if (o.image) DrawImage(o, b);
  else if (o.button) DrawButtonFace(o, b);
  if (o.input) DrawInput(o, b);
  if (o.dropdown) {
    const auto& d = *o.dropdown;
    DrawField(d.value >= 0 && size_t(d.value) < d.options.size() ? d.options[d.value] + "  ▼" : "▼", false, b);
  }
  if (o.label) DrawLabel(o, b);
}

void SceneRenderer::FillRect(const ScreenBox& b, Color c) {
  if (b.w <= 0 || b.h <= 0 || c.a == 0) return;
  const SDL_Rect r = Pixels(b.left(), b.top(), b.w, b.h);
  if (measuring_ && c.a == 255) Opaque(r);
  if (Measured(r) || Empty(r)) return;
  SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderFillRect(renderer_, &r);
}

void SceneRenderer::DrawTexture(const Tex& t, const ScreenBox& b, Color tint, float fill, bool horizontal) {
  if (b.w <= 0 || b.h <= 0 || fill <= 0 || tint.a == 0) return;
  if (t.tinted && !(tint.r == 255 && tint.g == 255 && tint.b == 255)) return DrawTexture(*t.tinted, b, tint, fill, horizontal);
  fill = std::min(fill, 1.0f);
  const int flip = (b.flip_x ? SDL_FLIP_HORIZONTAL : 0) | (b.flip_y ? SDL_FLIP_VERTICAL : 0);
  const SDL_BlendMode blend = t.opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  if (b.angle != 0 && t.slice == 0) {
    // Turned: one copy of the picture, turned about the box's centre.
    SDL_Rect src{0, 0, t.w, t.h};
    SDL_FRect dst{b.left() * k_, b.top() * k_, b.w * k_, b.h * k_};
    if (fill < 1) {
      if (horizontal) {
        src.w = std::max(1, int(std::lround(t.w * fill)));
        dst.w *= fill;
      } else {
        src.h = std::max(1, int(std::lround(t.h * fill)));
        src.y = t.h - src.h;
        const float full_h = dst.h;
        dst.h *= fill;
        dst.y += full_h - dst.h;
      }
    }
    if (MeasuredTurned(dst, b.angle)) return;
    SDL_SetTextureColorMod(t.texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t.texture, tint.a);
    SDL_SetTextureBlendMode(t.texture, blend);
    const SDL_FPoint centre{b.cx * k_ - dst.x, b.cy * k_ - dst.y};
    SDL_RenderCopyExF(renderer_, t.texture, &src, &dst, b.angle, &centre, SDL_RendererFlip(flip));
    return;
  }
  // Whole window pixels: the picture made at the box's size once, then copied unscaled.
  const SDL_Rect box = Pixels(b.left(), b.top(), b.w, b.h);
  if (Empty(box)) return;
  SDL_Rect src{0, 0, box.w, box.h};
  if (horizontal) src.w = int(std::lround(box.w * fill));
  else src.h = int(std::lround(box.h * fill)), src.y = box.h - src.h;
  if (Empty(src)) return;
  const SDL_Rect dst{box.x + src.x, box.y + src.y, src.w, src.h};
  // A face opaque inside its rim: that part is copied, only the rim and the corners blended.
  const int d = std::min({t.slice, box.w / 2, box.h / 2});
  const int e = t.rim >= 0 && t.slice > 0 ? int(std::ceil(float(t.rim) * d / t.slice)) + 1 : -1;
  const bool split = e >= 0 && e < d && tint.a == 255 && blend == SDL_BLENDMODE_BLEND && flip == 0 && src.w == box.w &&
                     src.h == box.h && box.w > 2 * d && box.h > 2 * d && box.w <= 4096 && box.h <= 4096;
  if (measuring_) {
    if (blend == SDL_BLENDMODE_NONE) Opaque(dst);
    else if (split) Opaque({box.x + e, box.y + d, box.w - 2 * e, box.h - 2 * d});
    Measured(dst);
    return;
  }
  if (t.slice == 0 && box.w == t.w && box.h == t.h) return Copy(t.texture, src, dst, tint, blend, flip);
  SDL_Texture* sized = cache_.Sized(t, box.w, box.h);
  if (!sized) {  // too large to make: scaled as it is copied
    const SDL_Rect whole{0, 0, t.w, t.h};
    return Copy(t.texture, whole, box, tint, blend, flip);
  }
  Color mod = tint;
  if (!(tint == Color::White())) {
    if (SDL_Texture* tinted = cache_.Tinted(t, sized, box.w, box.h, tint)) sized = tinted, mod = Color::White();
  }
  if (split) {
    const int w = box.w, h = box.h;
    const SDL_Rect copied[3] = {{d, e, w - 2 * d, d - e}, {e, d, w - 2 * e, h - 2 * d}, {d, h - d, w - 2 * d, d - e}};
    const SDL_Rect blended[8] = {{0, 0, d, d},         {w - d, 0, d, d},         {0, h - d, d, d},
                                 {w - d, h - d, d, d}, {d, 0, w - 2 * d, e},     {d, h - e, w - 2 * d, e},
                                 {0, d, e, h - 2 * d}, {w - e, d, e, h - 2 * d}};
    for (const SDL_Rect& part : copied)
      Copy(sized, part, {box.x + part.x, box.y + part.y, part.w, part.h}, mod, SDL_BLENDMODE_NONE);
    for (const SDL_Rect& part : blended)
      Copy(sized, part, {box.x + part.x, box.y + part.y, part.w, part.h}, mod, SDL_BLENDMODE_BLEND);
    return;
  }
  Copy(sized, src, dst, mod, blend, flip);
}

void SceneRenderer::DrawImage(const GameObject& o, const ScreenBox& box) {
  const platform::Image& im = *o.image;
  if (!im.enabled) return;
  const Color tint = PictureTint(o);
  const Tex* t = im.picture.empty() ? (o.button ? cache_.Find("Button") : nullptr) : cache_.Find(im.picture);
  ScreenBox b = box;
  if (t && (b.w <= 0 || b.h <= 0)) {  // no layout box: the picture's own size
    b.w = t->w * b.px_per_unit;
    b.h = t->h * b.px_per_unit;
  }
  if (!t) {
    if (im.fill >= 1) return FillRect(b, tint);
    ScreenBox part = b;
    if (im.fill_horizontal) part.w = b.w * im.fill, part.cx = b.left() + part.w / 2;
    else part.h = b.h * im.fill, part.cy = b.top() + b.h - part.h / 2;
    return FillRect(part, tint);
  }
  DrawTexture(*t, b, tint, im.fill, im.fill_horizontal);
}

void SceneRenderer::DrawSlider(const GameObject& o, const ScreenBox& b) {
  const platform::Slider& s = *o.slider;
  const float range = s.max - s.min;
  const float frac = range > 0 ? std::clamp((s.value - s.min) / range, 0.0f, 1.0f) : 0.0f;
  FillRect(b, kTrack);
  const bool pictured = o.image && o.image->enabled && !o.image->picture.empty();
  if (pictured) {
    if (const Tex* t = cache_.Find(o.image->picture)) return DrawTexture(*t, b, o.image->color, frac, true);
  }
  Color c = kBarFill;
  if (o.image && !(o.image->color == Color::White())) c = o.image->color;
  ScreenBox part = b;
  part.w = b.w * frac;
  part.cx = b.left() + part.w / 2;
  FillRect(part, c);
}

void SceneRenderer::DrawButtonFace(const GameObject& o, const ScreenBox& b) {
  if (const Tex* t = cache_.Find("Button"))
    DrawTexture(*t, b, o.button->enabled ? Color::White() : Color{130, 130, 130, 255}, 1, true);
}

void SceneRenderer::DrawField(const std::string& text, bool placeholder, const ScreenBox& b) {
  FillRect(b, kFieldBack);
  ScreenBox inner = b;
  // Leaves 8 pixels at each side, and not less than zero width in a very narrow box.
  inner.w = std::max(0.0f, b.w - 16);
  DrawText(text, placeholder ? Color{130, 130, 130, 255} : Color{30, 30, 36, 255}, b.h * 0.5f, inner, -1, nullptr);
}

void SceneRenderer::DrawInput(const GameObject& o, const ScreenBox& b) {
  const platform::InputField& in = *o.input;
  const GameObject* edited = entry_ ? entry_->Focused(drawing_) : nullptr;
  if (edited != &o) {
    DrawField(in.text.empty() ? in.placeholder : in.text, in.text.empty(), b);
    return;
  }
  // The text can become shorter while it is being edited, and substr throws when its start lies
  // past the end.
  const size_t caret = std::min(entry_->caret(), in.text.size());
  const std::string& comp = entry_->composition();
  // The composition is spliced in for display only; the field's own text does not change here.
  const std::string shown = in.text.substr(0, caret) + comp + in.text.substr(caret);
  FillRect(b, kFieldBack);
  const Color ink{30, 30, 36, 255};
  ScreenBox inner = b;
  inner.w = std::max(0.0f, b.w - 16);
  DrawText(shown, ink, b.h * 0.5f, inner, -1, nullptr);
  // Where the caret and the composition sit: the widths of the text before them, at the size the
  // whole text was laid out in.
  const TextFit all = text_->Fit(shown.empty() ? " " : shown, b.h * 0.5f, inner.w, inner.h);
  // Measured at the size chosen for the whole text and without a box, so a prefix is not fitted on
  // its own to a different size.
  auto width = [&](const std::string& t) { return t.empty() ? 0.0f : float(text_->Fit(t, float(all.size), 0, 0).width); };
  const float before = width(in.text.substr(0, caret));
  const float after_comp = width(in.text.substr(0, caret) + comp);
  const float x0 = inner.left(), top = b.cy - all.size * 0.6f, h = all.size * 1.2f;
  if (!comp.empty()) {
    ScreenBox line;
    line.cx = x0 + (before + after_comp) / 2, line.cy = top + h, line.w = after_comp - before, line.h = 2;
    FillRect(line, ink);
  }
  // The caret blinks, and stays lit for a moment after each edit.
  if ((SDL_GetTicks() - entry_->last_edit()) % 1000 < 600) {
    ScreenBox caret_box;
    caret_box.cx = x0 + after_comp + 1, caret_box.cy = b.cy, caret_box.w = 3, caret_box.h = h;
    FillRect(caret_box, ink);
  }
}

void SceneRenderer::DrawLabel(const GameObject& o, const ScreenBox& b) {
  const platform::Label& l = *o.label;
  Color c = l.color;
  if (LooksUnavailable(o)) c.a = uint8_t(c.a * 0.55f);
  if (const Rise* r = RiseOf(o)) c.a = uint8_t(c.a * r->alpha);
  DrawText(l.text, c, l.font_size * b.px_per_unit, b, l.align, &o);
}

void SceneRenderer::DrawText(const std::string& text, Color color, float size, const ScreenBox& b, int align,
                             const GameObject* o) {
  if (text.empty() || size <= 0 || color.a == 0) return;
  const float r = TextScale(b, k_);  // rendered pixels per canvas pixel
  const TextRenderer::Drawn& d =
      text_->Get(text, {color.r, color.g, color.b, 255}, size * r, b.w * r, b.h * r, align, k_);
  if (o && measuring_) {
    TextFit fit = d.fit;
    fit.size = int(std::lround(fit.size / r));
    fit.width = int(std::lround(fit.width / r));
    fit.height = int(std::lround(fit.height / r));
    labels_.push_back({o, b.w, b.h, size, fit});
  }
  if (!d.texture) return;
  // Window pixels: unscaled unless the label's own scale lies between two rendered sizes.
  const float s = k_ / r;
  const bool unscaled = std::fabs(s - 1) < 1e-4f;
  const int w = unscaled ? d.w : std::max(1, int(std::lround(d.w * s)));
  const int h = unscaled ? d.h : std::max(1, int(std::lround(d.h * s)));
  const float left = b.left() * k_, right = (b.left() + b.w) * k_, cx = b.cx * k_, cy = b.cy * k_;
  float x = align < 0 ? left : align > 0 ? right - w : cx - w / 2.0f;
  if (b.w <= 0 && align > 0) x = cx - w;
  const SDL_Rect dst{int(std::lround(x)), int(std::lround(cy - h / 2.0f)), w, h};
  const SDL_Rect src{0, 0, d.w, d.h};
  // An outlined label: the text in near black a few pixels about, then the text on it.
  const bool outline = o && o->label && o->label->outline;
  const int rim = outline ? std::max(1, int(std::lround(d.fit.size / 16.0f))) : 0;
  const Color dark{12, 12, 20, uint8_t(color.a * 0.85f)};
  constexpr int kAround[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  if (b.angle == 0) {
    if (Measured({dst.x - rim, dst.y - rim, dst.w + 2 * rim, dst.h + 2 * rim})) return;
    if (outline)
      for (const auto& a : kAround)
        Copy(d.texture, src, {dst.x + a[0] * rim, dst.y + a[1] * rim, dst.w, dst.h}, dark, SDL_BLENDMODE_BLEND);
    Copy(d.texture, src, dst, Color{255, 255, 255, color.a}, SDL_BLENDMODE_BLEND);
    return;
  }
  const SDL_FRect turned{float(dst.x), float(dst.y), float(w), float(h)};
  if (MeasuredTurned({turned.x - rim, turned.y - rim, turned.w + 2 * rim, turned.h + 2 * rim}, b.angle)) return;
  SDL_SetTextureBlendMode(d.texture, SDL_BLENDMODE_BLEND);
  const SDL_FPoint centre{cx - turned.x, cy - turned.y};
  if (outline) {
    SDL_SetTextureColorMod(d.texture, dark.r, dark.g, dark.b);
    SDL_SetTextureAlphaMod(d.texture, dark.a);
    for (const auto& a : kAround) {
      const SDL_FRect at{turned.x + a[0] * rim, turned.y + a[1] * rim, turned.w, turned.h};
      SDL_RenderCopyExF(renderer_, d.texture, nullptr, &at, b.angle, &centre, SDL_FLIP_NONE);
    }
  }
  SDL_SetTextureColorMod(d.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(d.texture, color.a);
  SDL_RenderCopyExF(renderer_, d.texture, nullptr, &turned, b.angle, &centre, SDL_FLIP_NONE);
}

}  // namespace bombard::frontend
