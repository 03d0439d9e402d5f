#include "frontend/SceneRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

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
  b.cx = kCanvasW / 2, b.cy = kCanvasH / 2, b.w = kCanvasW, b.h = kCanvasH;
  return b;
}
bool LooksUnavailable(const GameObject& o) { return o.button && (!o.button->enabled || o.button->unavailable); }

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, TextRenderer* text) : renderer_(renderer), text_(text) {}

SceneRenderer::~SceneRenderer() {
  for (auto& [key, e] : sized_)
    if (e.texture) SDL_DestroyTexture(e.texture);
  for (auto& [picture, t] : made_)
    if (t) SDL_DestroyTexture(t);
}

void SceneRenderer::SetArt(ArtBook* art) { art_ = art; }

const SceneRenderer::Tex* SceneRenderer::Find(const std::string& name) {
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second.texture ? &it->second : nullptr;
  // First use: the picture (painted by now, or waited for) becomes a texture, shared by aliases.
  const Picture* p = art_ && !name.empty() ? art_->Find(name) : nullptr;
  SDL_Texture* tex = nullptr;
  if (p) {
    SDL_Texture*& made = made_[p];
    if (!made) {
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(p->pixels.data()), p->width, p->height, 32,
                                                          p->width * 4, SDL_PIXELFORMAT_RGBA32);
      if (s) made = SDL_CreateTextureFromSurface(renderer_, s);
      SDL_FreeSurface(s);
      if (made) SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
      else std::fprintf(stderr, "bombard: cannot make the picture \"%s\": %s\n", name.c_str(), SDL_GetError());
    }
    tex = made;
  }
  Tex& t = textures_[name];
  if (!tex) {
    if (!name.empty()) missing_.insert(name);
    return nullptr;
  }
  t = {tex, p->width, p->height, p->slice, p->opaque};
  art_->ReleasePixels(name);
  for (const char* face : kTintedFaces)
    if (name == face) t.tinted = Find(TintedFace(face));
  return &t;
}

namespace {

// FNV-1a over the bytes of what is drawn.
struct Digest {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    for (const uint8_t* b = static_cast<const uint8_t*>(p); n--; ++b) h = (h ^ *b) * 1099511628211ull;
  }
  template <class T>
  void Add(const T& v) {
    Bytes(&v, sizeof v);
  }
  void Add(const std::string& s) {
    Add(s.size());
    Bytes(s.data(), s.size());
  }
};

}  // namespace

uint64_t SceneRenderer::Signature(const platform::Scene& scene) {
  Digest d;
  ScreenLayout::DrawOrder(scene, &order_);
  for (const GameObject* o : order_) {
    const ScreenBox b = ScreenLayout::BoxOf(*o);
    d.Add(o->id());
    d.Add(b.cx), d.Add(b.cy), d.Add(b.w), d.Add(b.h), d.Add(b.px_per_unit), d.Add(b.angle);
    d.Add(uint8_t(b.flip_x | b.flip_y << 1));
    if (o->image) {
      const platform::Image& im = *o->image;
      d.Add(im.picture), d.Add(im.color), d.Add(im.fill), d.Add(uint8_t(im.enabled | im.fill_horizontal << 1));
    }
    if (o->label) d.Add(o->label->text), d.Add(o->label->color), d.Add(o->label->font_size), d.Add(o->label->align);
    if (o->slider) d.Add(o->slider->min), d.Add(o->slider->max), d.Add(o->slider->value);
    if (o->button) d.Add(uint8_t(o->button->enabled | o->button->unavailable << 1));
    if (o->input) d.Add(o->input->text), d.Add(o->input->placeholder);
    if (o->dropdown) {
      d.Add(o->dropdown->value);
      for (const std::string& option : o->dropdown->options) d.Add(option);
    }
  }
  d.Add(banner_);
  return d.h;
}

void SceneRenderer::Draw(const platform::Scene& scene) {
  SDL_SetRenderDrawColor(renderer_, 16, 16, 24, 255);
  SDL_RenderClear(renderer_);
  labels_.clear();
  drawing_ = &scene;
  ScreenLayout::DrawOrder(scene, &order_);
  // What lies under a solid cover of the whole canvas cannot be seen: drawing starts at the cover.
  size_t first = order_.size();
  while (first > 0 && !CoversCanvas(*order_[first - 1])) --first;
  first = first > 0 ? first - 1 : 0;
  for (size_t i = first; i < order_.size(); ++i) {
    if (order_[i]->layer == GameObject::Layer::Modal) FillRect(WholeCanvas(), kVeil);  // what is behind a dialog
    DrawObject(*order_[i]);
  }
  drawn_ = order_.size();
  if (!banner_.empty()) DrawBanner();
  text_->EndFrame();
  ForgetUnusedSizes();
  ++frame_;
}

bool SceneRenderer::CoversCanvas(const GameObject& o) {
  if (!o.image || !o.image->enabled || o.slider || o.image->color.a != 255 || o.image->fill < 1) return false;
  const Tex* t = o.image->picture.empty() ? nullptr : Find(o.image->picture);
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
  band.cy = 84 + band.h / 2;
  FillRect(band, Color{120, 16, 24, 235});
  ScreenBox text = band;
  text.w -= 32;
  DrawText(banner_, Color::White(), 26, text, 0, nullptr);
}

SDL_Texture* SceneRenderer::Sized(const Tex& t, int w, int h) {
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return nullptr;
  SizedEntry& e = sized_[{t.texture, w, h, 0xffffffffu}];
  const bool again = e.last_used + 1 >= frame_ && e.last_used != 0;
  e.last_used = frame_ + 1;  // +1: 0 means never asked
  if (e.texture) return e.texture;
  // A plain picture is made at its size once it keeps that size (an animated one changes every
  // frame); a nine-sliced face is always worth it, its pieces being nine scaled copies.
  if (t.slice == 0 && !again) return nullptr;
  SDL_Texture* previous = nullptr;
  SDL_Texture* out = NewTarget(w, h, &previous);
  if (!out) return nullptr;
  SDL_SetTextureColorMod(t.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(t.texture, 255);
  SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
  if (t.slice > 0) {
    const int s = t.slice, d = std::min({s, w / 2, h / 2});
    const int sx[4] = {0, s, t.w - s, t.w}, sy[4] = {0, s, t.h - s, t.h};
    const int dx[4] = {0, d, w - d, w}, dy[4] = {0, d, h - d, h};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        const SDL_Rect src{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
        const SDL_Rect dst{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
        if (dst.w > 0 && dst.h > 0 && src.w > 0 && src.h > 0) SDL_RenderCopy(renderer_, t.texture, &src, &dst);
      }
  } else {
    SDL_RenderCopy(renderer_, t.texture, nullptr, nullptr);
  }
  SDL_SetRenderTarget(renderer_, previous);
  SDL_SetTextureBlendMode(out, t.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  e.texture = out;
  return out;
}

SDL_Texture* SceneRenderer::NewTarget(int w, int h, SDL_Texture** previous) {
  SDL_Texture* out = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!out) return nullptr;
  *previous = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, out);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  return out;
}

SDL_Texture* SceneRenderer::Tinted(SDL_Texture* sized, int w, int h, Color tint) {
  const uint32_t packed = uint32_t(tint.r) << 24 | uint32_t(tint.g) << 16 | uint32_t(tint.b) << 8 | tint.a;
  SizedEntry& e = sized_[{sized, w, h, packed}];
  const bool again = e.last_used + 1 >= frame_ && e.last_used != 0;
  e.last_used = frame_ + 1;
  if (e.texture || !again) return e.texture;  // a tint that changes every frame (a fade) is not kept
  SDL_Texture* previous = nullptr;
  SDL_Texture* out = NewTarget(w, h, &previous);
  if (!out) return nullptr;
  SDL_SetTextureColorMod(sized, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(sized, tint.a);
  SDL_SetTextureBlendMode(sized, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer_, sized, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, previous);
  SDL_SetTextureBlendMode(out, SDL_BLENDMODE_BLEND);
  e.texture = out;
  return out;
}

void SceneRenderer::ForgetUnusedSizes() {
  if (frame_ % 60 != 0) return;
  for (auto it = sized_.begin(); it != sized_.end();) {
    if (it->second.last_used + 180 < frame_) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = sized_.erase(it);
    } else {
      ++it;
    }
  }
}

void SceneRenderer::DrawObject(const GameObject& o) {
  const ScreenBox b = ScreenLayout::BoxOf(o);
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
  SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  const SDL_FRect r{b.left(), b.top(), b.w, b.h};
  SDL_RenderFillRectF(renderer_, &r);
}

void SceneRenderer::DrawTexture(const Tex& t, const ScreenBox& b, Color tint, float fill, bool horizontal) {
  if (b.w <= 0 || b.h <= 0 || fill <= 0 || tint.a == 0) return;
  if (t.tinted && !(tint.r == 255 && tint.g == 255 && tint.b == 255)) return DrawTexture(*t.tinted, b, tint, fill, horizontal);
  SDL_SetTextureColorMod(t.texture, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(t.texture, tint.a);
  SDL_SetTextureBlendMode(t.texture, t.opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  fill = std::min(fill, 1.0f);
  const int flip = (b.flip_x ? SDL_FLIP_HORIZONTAL : 0) | (b.flip_y ? SDL_FLIP_VERTICAL : 0);
  const int iw = int(std::lround(b.w)), ih = int(std::lround(b.h));
  if (b.angle == 0 && (t.slice > 0 || iw != t.w || ih != t.h)) {
    if (SDL_Texture* sized = Sized(t, iw, ih)) {
      const bool plain = tint == Color::White();
      SDL_Texture* tinted = plain ? nullptr : Tinted(sized, iw, ih, tint);
      if (tinted) sized = tinted;
      const Color mod = plain || tinted ? Color::White() : tint;
      SDL_SetTextureColorMod(sized, mod.r, mod.g, mod.b);
      SDL_SetTextureAlphaMod(sized, mod.a);
      SDL_SetTextureBlendMode(sized, t.opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_Rect src{0, 0, iw, ih};
      if (horizontal) src.w = int(std::lround(iw * fill));
      else src.h = int(std::lround(ih * fill)), src.y = ih - src.h;
      if (src.w <= 0 || src.h <= 0) return;
      // Whole pixels, so the copy is a plain one.
      const SDL_Rect dst{int(std::lround(b.left())), int(std::lround(b.top())) + src.y, src.w, src.h};
      if (flip == 0) SDL_RenderCopy(renderer_, sized, &src, &dst);
      else SDL_RenderCopyEx(renderer_, sized, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
      return;
    }
  }
  if (t.slice > 0) {
    // Nine-slice: corners keep their size, edges and middle stretch; a partial fill clips.
    const bool clip = fill < 1;
    if (clip) {
      SDL_Rect c = horizontal ? SDL_Rect{int(b.left()), int(b.top()), int(std::ceil(b.w * fill)), int(std::ceil(b.h)) + 1}
                              : SDL_Rect{int(b.left()), int(b.top() + b.h * (1 - fill)), int(std::ceil(b.w)) + 1,
                                         int(std::ceil(b.h * fill)) + 1};
      SDL_RenderSetClipRect(renderer_, &c);
    }
    const float s = float(t.slice), d = std::min({s, b.w / 2, b.h / 2});
    const float sx[4] = {0, s, float(t.w) - s, float(t.w)}, sy[4] = {0, s, float(t.h) - s, float(t.h)};
    const float dx[4] = {b.left(), b.left() + d, b.left() + b.w - d, b.left() + b.w};
    const float dy[4] = {b.top(), b.top() + d, b.top() + b.h - d, b.top() + b.h};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        const SDL_Rect src{int(sx[i]), int(sy[j]), int(sx[i + 1] - sx[i]), int(sy[j + 1] - sy[j])};
        const SDL_FRect dst{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
        if (dst.w > 0 && dst.h > 0 && src.w > 0 && src.h > 0) SDL_RenderCopyF(renderer_, t.texture, &src, &dst);
      }
    if (clip) SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  SDL_Rect src{0, 0, t.w, t.h};
  SDL_FRect dst{b.left(), b.top(), b.w, b.h};
  if (fill < 1) {
    if (horizontal) {
      src.w = std::max(1, int(std::lround(t.w * fill)));
      dst.w = b.w * fill;
    } else {
      src.h = std::max(1, int(std::lround(t.h * fill)));
      src.y = t.h - src.h;
      dst.h = b.h * fill;
      dst.y = b.top() + b.h - dst.h;
    }
  }
  if (b.angle == 0 && flip == 0) {
    SDL_RenderCopyF(renderer_, t.texture, &src, &dst);
  } else {
    const SDL_FPoint centre{b.cx - dst.x, b.cy - dst.y};
    SDL_RenderCopyExF(renderer_, t.texture, &src, &dst, b.angle, &centre, SDL_RendererFlip(flip));
  }
}

void SceneRenderer::DrawImage(const GameObject& o, const ScreenBox& box) {
  const platform::Image& im = *o.image;
  if (!im.enabled) return;
  Color tint = im.color;
  if (LooksUnavailable(o)) {  // a dim grey face, whatever its colour
    const uint8_t grey = uint8_t(std::min(255.0f, (0.299f * tint.r + 0.587f * tint.g + 0.114f * tint.b) * 0.5f + 40));
    tint = {grey, grey, grey, tint.a};
  }
  const Tex* t = im.picture.empty() ? (o.button ? Find("Button") : nullptr) : Find(im.picture);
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
    if (const Tex* t = Find(o.image->picture)) return DrawTexture(*t, b, o.image->color, frac, true);
  }
  Color c = kBarFill;
  if (o.image && !(o.image->color == Color::White())) c = o.image->color;
  ScreenBox part = b;
  part.w = b.w * frac;
  part.cx = b.left() + part.w / 2;
  FillRect(part, c);
}

void SceneRenderer::DrawButtonFace(const GameObject& o, const ScreenBox& b) {
  if (const Tex* t = Find("Button"))
    DrawTexture(*t, b, o.button->enabled ? Color::White() : Color{130, 130, 130, 255}, 1, true);
}

void SceneRenderer::DrawField(const std::string& text, bool placeholder, const ScreenBox& b) {
  FillRect(b, kFieldBack);
  ScreenBox inner = b;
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
  const size_t caret = std::min(entry_->caret(), in.text.size());
  const std::string& comp = entry_->composition();
  const std::string shown = in.text.substr(0, caret) + comp + in.text.substr(caret);
  FillRect(b, kFieldBack);
  const Color ink{30, 30, 36, 255};
  ScreenBox inner = b;
  inner.w = std::max(0.0f, b.w - 16);
  DrawText(shown, ink, b.h * 0.5f, inner, -1, nullptr);
  // Where the caret and the composition sit: the widths of the text before them, at the size the
  // whole text was laid out in.
  const TextFit all = text_->Fit(shown.empty() ? " " : shown, b.h * 0.5f, inner.w, inner.h);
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
  DrawText(l.text, c, l.font_size * b.px_per_unit, b, l.align, &o);
}

void SceneRenderer::DrawText(const std::string& text, Color color, float size, const ScreenBox& b, int align,
                             const GameObject* o) {
  if (text.empty() || size <= 0 || color.a == 0) return;
  // Render at a scale rounded to eighths of an octave, so a label that grows or shrinks as it
  // animates reuses a few textures instead of rendering a new one every frame; and at the window's
  // own pixel size, so the glyphs are drawn for the pixels they land on rather than scaled.
  const float q = std::max(1e-3f, b.px_per_unit);
  const float kq = std::exp2(std::round(std::log2(q) * 8) / 8);
  float window = 1, unused = 1;
  SDL_RenderGetScale(renderer_, &window, &unused);
  if (!(window > 0)) window = 1;
  const float r = kq / q * window;  // rendered pixels per canvas pixel
  const TextRenderer::Drawn& d =
      text_->Get(text, {color.r, color.g, color.b, 255}, size * r, b.w * r, b.h * r, align, window);
  if (o) {
    TextFit fit = d.fit;
    fit.size = int(std::lround(fit.size / r));
    fit.width = int(std::lround(fit.width / r));
    fit.height = int(std::lround(fit.height / r));
    labels_.push_back({o, b.w, b.h, size, fit});
  }
  if (!d.texture) return;
  const float w = d.w / r, h = d.h / r;
  float x = align < 0 ? b.left() : align > 0 ? b.left() + b.w - w : b.cx - w / 2;
  if (b.w <= 0 && align > 0) x = b.cx - w;
  const SDL_FRect dst{x, b.cy - h / 2, w, h};
  SDL_SetTextureAlphaMod(d.texture, color.a);
  if (b.angle == 0) SDL_RenderCopyF(renderer_, d.texture, nullptr, &dst);
  else {
    const SDL_FPoint centre{b.cx - dst.x, b.cy - dst.y};
    SDL_RenderCopyExF(renderer_, d.texture, nullptr, &dst, b.angle, &centre, SDL_FLIP_NONE);
  }
}

}  // namespace bombard::frontend
