// Paints the page's icons, named by its web app manifest, from the game's own art: the first
// airplane and a bomb over the evening sky of the field, on a square that a phone may round off
// (the pictures keep within its middle 80 %). `page-icons FOLDER` writes icon-192.png and
// icon-512.png there.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/art/ArtPainters.h"
#include "frontend/art/PixelCanvas.h"

namespace {

using bombard::frontend::PixelCanvas;
using bombard::frontend::Rgba;

// Blends `picture` scaled to w x h at (x, y) onto `out` (bilinear; the art keeps straight alpha).
void Draw(std::vector<Rgba>& out, int size, const PixelCanvas& picture, float x, float y, float w, float h) {
  for (int py = std::max(0, int(y)); py < std::min(size, int(std::ceil(y + h))); ++py)
    for (int px = std::max(0, int(x)); px < std::min(size, int(std::ceil(x + w))); ++px) {
      const float u = (px + 0.5f - x) / w * picture.width() - 0.5f, v = (py + 0.5f - y) / h * picture.height() - 0.5f;
      const int u0 = std::clamp(int(std::floor(u)), 0, picture.width() - 1), v0 = std::clamp(int(std::floor(v)), 0, picture.height() - 1);
      const int u1 = std::min(u0 + 1, picture.width() - 1), v1 = std::min(v0 + 1, picture.height() - 1);
      const float fu = std::clamp(u - u0, 0.0f, 1.0f), fv = std::clamp(v - v0, 0.0f, 1.0f);
      float c[4] = {0, 0, 0, 0};
      const Rgba corners[4] = {picture.At(u0, v0), picture.At(u1, v0), picture.At(u0, v1), picture.At(u1, v1)};
      const float weights[4] = {(1 - fu) * (1 - fv), fu * (1 - fv), (1 - fu) * fv, fu * fv};
      for (int k = 0; k < 4; ++k) {
        const float a = corners[k].a / 255.0f * weights[k];
        c[0] += corners[k].r * a, c[1] += corners[k].g * a, c[2] += corners[k].b * a, c[3] += a;
      }
      if (c[3] <= 0) continue;
      Rgba& d = out[size_t(py) * size + px];
      const float a = std::min(1.0f, c[3]);
      d.r = uint8_t(std::lround(c[0] / c[3] * a + d.r * (1 - a)));
      d.g = uint8_t(std::lround(c[1] / c[3] * a + d.g * (1 - a)));
      d.b = uint8_t(std::lround(c[2] / c[3] * a + d.b * (1 - a)));
    }
}

bool WriteIcon(int size, const std::string& path) {
  std::vector<Rgba> pixels(size_t(size) * size);
  const PixelCanvas sky = bombard::frontend::PaintBackdrop(0);
  Draw(pixels, size, sky, 0, 0, float(size), float(size));
  const PixelCanvas plane = bombard::frontend::PaintAirplane(0), bomb = bombard::frontend::PaintBomb(0);
  const float s = size / 192.0f;
  Draw(pixels, size, plane, 28 * s, 40 * s, 136 * s, 68 * s);
  Draw(pixels, size, bomb, 76 * s, 104 * s, 44 * s, 44 * s);
  for (Rgba& p : pixels) p.a = 255;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size, size, 32, size * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
  const bool ok = surface && IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok) std::fprintf(stderr, "page-icons: cannot write %s: %s\n", path.c_str(), IMG_GetError());
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: page-icons FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  return WriteIcon(192, folder + "/icon-192.png") && WriteIcon(512, folder + "/icon-512.png") ? 0 : 1;
}
