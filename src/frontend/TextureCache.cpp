/*
 * Turns the art's pictures into textures and makes the resized and tinted copies that get drawn.
 * Find yields the base texture, Sized copies it at an exact size, and Tinted copies that result
 * with a colour multiplied in. Both kinds of copy share the table sized_ and use the frame counter
 * to choose between a kept texture and a scratch one. EndFrame advances that counter, so keeping
 * and forgetting depend on it running once a frame.
 */
#include "frontend/TextureCache.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>

#include "frontend/art/ArtPainters.h"

namespace bombard::frontend {

using platform::Color;

// Entries in textures_ only borrow from made_, so destroying through made_ frees a texture once
// however many aliases name it. The renderer must still exist here, since SDL_DestroyRenderer
// frees its textures itself.
TextureCache::~TextureCache() {
  ForgetSizes();
  for (auto& [picture, t] : made_)
    if (t) SDL_DestroyTexture(t);
  for (SDL_Texture* t : scratch_)
    if (t) SDL_DestroyTexture(t);
}

const TextureCache::Tex* TextureCache::Find(const std::string& name) {
  auto it = textures_.find(name);
  // A failed name keeps an entry with a null texture, so later calls stop here without asking the
  // art again.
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
  if (p->slice > 0 && p->pixels.data()) {  // (pixels an alias already released count as not)
    const int w = p->width, h = p->height, sl = p->slice;
    auto opaque = [&](int x0, int y0, int x1, int y1) {
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
          if (p->pixels.data()[(size_t(y) * w + x) * 4 + 3] != 255) return false;
      return true;
    };
    // Finds the smallest inset at which the middle rows and middle columns are fully opaque; the
    // corners are not tested. With slice 20 and a 3 pixel translucent edge, insets 0 to 2 fail and
    // rim becomes 3. It reads the pixels, so it must come before ReleasePixels.
    for (int e = 0; e < sl && t.rim < 0; ++e)
      if (opaque(e, sl, w - e, h - sl) && opaque(sl, e, w - sl, h - e)) t.rim = e;
  }
  art_->ReleasePixels(name);
  // This nested Find may insert into textures_, but a std::map never moves its elements, so `t`
  // and pointers handed out earlier stay valid.
  for (const char* face : kTintedFaces)
    if (name == face) t.tinted = Find(TintedFace(face));
  return &t;
}

void TextureCache::Target(SDL_Texture* target, bool clear) {
  SDL_SetRenderTarget(renderer_, target);
  if (!clear) return;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
}

// Sized writes slot 0 and Tinted slot 1, so Tinted can read a scratch result of Sized while
// writing its own. The next use of a slot overwrites or destroys what it held. The texture may be
// larger than asked: holding 300x100 and asked for 200x150, it becomes 300x150.
SDL_Texture* TextureCache::Scratch(int slot, int w, int h) {
  if (scratch_[slot] && scratch_w_[slot] >= w && scratch_h_[slot] >= h) return scratch_[slot];
  if (scratch_[slot]) SDL_DestroyTexture(scratch_[slot]);
  scratch_w_[slot] = std::max(w, scratch_w_[slot]), scratch_h_[slot] = std::max(h, scratch_h_[slot]);
  scratch_[slot] =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, scratch_w_[slot], scratch_h_[slot]);
  return scratch_[slot];
}

SDL_Texture* TextureCache::Sized(const Tex& t, int w, int h, bool keep_now) {
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return nullptr;
  SizedEntry& e = sized_[{t.texture, w, h, 0xffffffffu}];
  // After a request in frame 9 last_used is 10, so another in frame 9, 10 or 11 counts as again,
  // but one in frame 12 does not (11 < 12).
  const bool again = e.last_used + 1 >= frame_ && e.last_used != 0;
  e.last_used = frame_ + 1;  // +1: 0 means never asked
  if (e.texture) return e.texture;
  // A plain picture is kept at its size once it keeps that size (an animated one changes every
  // frame); a nine-sliced face is always worth it, its pieces being nine scaled copies.
  const bool keep = keep_now || t.slice > 0 || again;
  SDL_Texture* out = keep ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h)
                          : Scratch(0, w, h);
  if (!out) return nullptr;
  Target(out, keep);
  // Modulation and blend mode stay set on a texture between copies, so they are reset here.
  // Without blending, the picture's alpha is copied unchanged.
  SDL_SetTextureColorMod(t.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(t.texture, 255);
  SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
  if (t.slice > 0) {
    // Corners shrink to half the target when it is small: slice 24 at 30x100 gives d = 15, leaving
    // a middle column of width 0 that the loop skips.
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
    const SDL_Rect src{0, 0, t.w, t.h}, dst{0, 0, w, h};
    SDL_RenderCopy(renderer_, t.texture, &src, &dst);
  }
  // `e` is written after this callback, so the callback must not remove entries from sized_.
  back_to_canvas_();
  if (keep) e.texture = out;
  return out;
}

SDL_Texture* TextureCache::Tinted(const Tex& t, SDL_Texture* sized, int w, int h, Color tint, bool keep) {
  const uint32_t packed = uint32_t(tint.r) << 24 | uint32_t(tint.g) << 16 | uint32_t(tint.b) << 8 | tint.a;
  SizedEntry& e = sized_[{t.texture, w, h, packed}];
  const bool again = keep || (e.last_used + 1 >= frame_ && e.last_used != 0);
  e.last_used = frame_ + 1;
  if (e.texture) return e.texture;
  // A tint that changes every frame (a fade) is made on a scratch texture each time.
  SDL_Texture* out =
      again ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h) : Scratch(1, w, h);
  if (!out) return nullptr;
  Target(out, again);
  SDL_SetTextureColorMod(sized, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(sized, tint.a);
  SDL_SetTextureBlendMode(sized, SDL_BLENDMODE_NONE);
  // The source rectangle is needed because `sized` may be a larger scratch texture with old pixels
  // outside w x h.
  const SDL_Rect all{0, 0, w, h};
  SDL_RenderCopy(renderer_, sized, &all, &all);
  back_to_canvas_();
  if (again) e.texture = out;
  return out;
}

void TextureCache::ForgetUnusedSizes() {
  if (frame_ % 60 != 0) return;
  for (auto it = sized_.begin(); it != sized_.end();) {
    // A size last drawn in frame 100 holds 101, so it expires from frame 282 and goes at the sweep
    // in frame 300.
    if (it->second.last_used + 180 < frame_) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = sized_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::ForgetSizes() {
  for (auto& [key, e] : sized_)
    if (e.texture) SDL_DestroyTexture(e.texture);
  sized_.clear();
}

void TextureCache::EndFrame() {
  for (int i = 0; i < 3; ++i)
    if (scratch_[i] && int64_t(scratch_w_[i]) * scratch_h_[i] > 512 * 512) {
      SDL_DestroyTexture(scratch_[i]);
      scratch_[i] = nullptr;
      scratch_w_[i] = scratch_h_[i] = 0;
    }
  ++frame_;
}

}  // namespace bombard::frontend
