#pragma once
// The renderer's textures: every picture of the art made into a texture the first time it is drawn
// (aliases of one picture share it), copies of those at the exact sizes and tints they are drawn at,
// kept while they are drawn so that a frame copies them unscaled, and scratch textures for the
// copies not worth keeping. SceneRenderer owns one; it draws on the canvas, this makes what it copies.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "frontend/art/ArtBook.h"
#include "platform/engine/Math.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace bombard::frontend {

class TextureCache {
 public:
  struct Tex {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0, slice = 0;
    bool opaque = false;
    // A nine-sliced face opaque inside a translucent rim of this many picture pixels (beside its
    // corners); -1 when it is not.
    int rim = -1;
    const Tex* tinted = nullptr;  // the grey face drawn instead whenever a tint is asked for
  };

  explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  void SetArt(ArtBook* art) { art_ = art; }
  // How drawing goes back to the canvas after a copy was made on a texture of its own.
  void SetBackToCanvas(std::function<void()> back) { back_to_canvas_ = std::move(back); }

  // The texture of picture `name`, made at its first use; null (and the name noted as missing) when
  // the art has no such picture.
  const Tex* Find(const std::string& name);
  // `t` drawn at exactly w x h pixels (nine-sliced when it has a border), kept while it is drawn
  // at that size, so a frame copies it unscaled. Made on a scratch texture when not (yet) worth
  // keeping, in exactly the same way. Null when it cannot be made.
  SDL_Texture* Sized(const Tex& t, int w, int h, bool keep = false);
  // A sized texture with the tint multiplied in, so the copy blends without modulation (the
  // renderer's fast path); kept once the same tint is asked for in two frames running.
  SDL_Texture* Tinted(const Tex& t, SDL_Texture* sized, int w, int h, platform::Color tint, bool keep = false);
  // The scratch texture `slot`, at least w x h.
  SDL_Texture* Scratch(int slot, int w, int h);
  // Makes `target` the render target and clears it (for a new texture).
  void Target(SDL_Texture* target, bool clear);
  // Every 60 frames: drops the sizes not drawn for 180 frames.
  void ForgetUnusedSizes();
  // Drops every kept size (the canvas changed scale).
  void ForgetSizes();
  // After a drawn frame: a large scratch texture (a whole screen's picture resized once) is not kept
  // for the next one; the frame count moves on.
  void EndFrame();
  // Picture names asked for that the art does not have.
  const std::set<std::string>& missing() const { return missing_; }

 private:
  SDL_Renderer* renderer_;
  ArtBook* art_ = nullptr;
  std::function<void()> back_to_canvas_ = [] {};
  std::map<std::string, Tex> textures_;
  std::unordered_map<const Picture*, SDL_Texture*> made_;  // aliases share one texture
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
    SDL_Texture* texture = nullptr;  // null until worth keeping
    uint64_t last_used = 0;
  };
  std::unordered_map<SizedKey, SizedEntry, SizedHash> sized_;
  SDL_Texture* scratch_[3] = {};
  int scratch_w_[3] = {}, scratch_h_[3] = {};
  uint64_t frame_ = 0;
  std::set<std::string> missing_;
};

}  // namespace bombard::frontend
