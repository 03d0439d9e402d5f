#pragma once
// A picture drawn by code: anti-aliased shapes, gradients and speckle on an RGBA pixel grid. All of
// the game's art is painted onto these at start-up.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace bombard::frontend {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Linear mix of two colours (t = 0 gives a, 1 gives b).
Rgba Mix(Rgba a, Rgba b, float t);
// Scales the colour's brightness (f < 1 darker, f > 1 lighter towards white).
Rgba Shade(Rgba c, float f);
// A colour from hue (0..360), saturation and value (0..1).
Rgba Hsv(float h, float s, float v, uint8_t a = 255);
Rgba WithAlpha(Rgba c, uint8_t a);

using Point = std::pair<float, float>;

class PixelCanvas {
 public:
  PixelCanvas() = default;
  PixelCanvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // RGBA bytes, rows from the top, width * 4 bytes per row.
  const uint8_t* data() const { return pixels_.data(); }
  size_t bytes() const { return pixels_.size(); }
  Rgba At(int x, int y) const;
  // Drops the pixels (after they were handed to the video card or the renderer).
  void Release() { std::vector<uint8_t>().swap(pixels_); }

  // Blends `c` over pixel (x, y) with coverage `cov` in 0..1 (source over).
  void Blend(int x, int y, Rgba c, float cov);

  // Paints the shape whose signed distance in pixels (negative inside) is `sdf(x, y)`, with colour
  // `paint(x, y)`, anti-aliased over one pixel, within the box [x0, x1) x [y0, y1).
  template <class Sdf, class Paint>
  void Fill(Sdf&& sdf, Paint&& paint, float x0, float y0, float x1, float y1) {
    const int ix0 = std::max(0, int(std::floor(x0)) - 1), iy0 = std::max(0, int(std::floor(y0)) - 1);
    const int ix1 = std::min(width_, int(std::ceil(x1)) + 1), iy1 = std::min(height_, int(std::ceil(y1)) + 1);
    for (int y = iy0; y < iy1; ++y)
      for (int x = ix0; x < ix1; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        const float d = sdf(px, py);
        if (d >= 0.5f) continue;
        const float cov = d <= -0.5f ? 1.0f : 0.5f - d;
        Blend(x, y, paint(px, py), cov);
      }
  }

  // Paints every pixel below the curve y = top(x) (towards the bottom row), anti-aliased along the
  // curve: hills and dunes, far cheaper than a polygon of the same outline.
  template <class Top>
  void FillBelow(Top&& top, Rgba c) {
    for (int x = 0; x < width_; ++x) {
      const float t = top(x + 0.5f);
      for (int y = std::max(0, int(std::floor(t))); y < height_; ++y) Blend(x, y, c, std::clamp(y + 1 - t, 0.0f, 1.0f));
    }
  }
  // The same for the pixels above the curve.
  template <class Bottom>
  void FillAbove(Bottom&& bottom, Rgba c) {
    for (int x = 0; x < width_; ++x) {
      const float t = bottom(x + 0.5f);
      for (int y = 0; y < std::min(height_, int(std::ceil(t))); ++y) Blend(x, y, c, std::clamp(t - y, 0.0f, 1.0f));
    }
  }

  void Circle(float cx, float cy, float r, Rgba c);
  void Ellipse(float cx, float cy, float rx, float ry, Rgba c);
  // An ellipse lit from the top left: `base` at the rim, lighter towards the highlight.
  void ShadedEllipse(float cx, float cy, float rx, float ry, Rgba base, float light = 1.5f);
  void RoundRect(float x0, float y0, float x1, float y1, float radius, Rgba c);
  // A rounded rectangle with a vertical gradient from `top` to `bottom`.
  void GradientRoundRect(float x0, float y0, float x1, float y1, float radius, Rgba top, Rgba bottom);
  // Any simple polygon (points in order, either winding).
  void Polygon(const std::vector<Point>& pts, Rgba c);
  // A polygon with a vertical gradient.
  void GradientPolygon(const std::vector<Point>& pts, Rgba top, Rgba bottom);
  void Line(float x0, float y0, float x1, float y1, float width, Rgba c);
  void Ring(float cx, float cy, float r, float width, Rgba c);
  // Fills rows y0..y1 with a vertical gradient (opaque, replacing what was there).
  void VerticalGradient(int y0, int y1, Rgba top, Rgba bottom);
  // Random light/dark speckle on pixels that are already painted (texture for ground and rock).
  void Speckle(uint32_t seed, float amount, int y0 = 0, int y1 = -1);
  // A star with `points` tips between radius `inner` and `outer`, turned by `turn` radians.
  void Star(float cx, float cy, float outer, float inner, int points, float turn, Rgba c);

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
};

// Signed distance to a polygon (negative inside).
float PolygonDistance(const std::vector<Point>& pts, float x, float y);

}  // namespace bombard::frontend
