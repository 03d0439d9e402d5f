/*
 * Turns shapes into blended RGBA pixels. Most shapes are written as a signed distance function,
 * which goes with a colour function and a bounding box to the Fill template; Fill works out the
 * coverage of each pixel and passes it to Blend. The vertical gradient and the speckle write the
 * bytes directly instead. There are no layers, so each call changes what earlier calls left, and
 * drawing has to be done before Release empties the buffer.
 */
#include "frontend/art/PixelCanvas.h"

namespace bombard::frontend {

namespace {
// Adding 0.5 turns the cut-off of the cast into rounding, and the clamp keeps the value within a
// byte: 99.6 becomes 100 and -3 becomes 0.
uint8_t Clamp8(float v) { return uint8_t(std::clamp(v + 0.5f, 0.0f, 255.0f)); }
}  // namespace

Rgba Mix(Rgba a, Rgba b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {Clamp8(a.r + (b.r - a.r) * t), Clamp8(a.g + (b.g - a.g) * t), Clamp8(a.b + (b.b - a.b) * t),
          Clamp8(a.a + (b.a - a.a) * t)};
}

// Above 1 the colour moves towards white by f - 1 instead of being multiplied, so a channel of 0
// also brightens. With f = 1.5 a channel of 100 becomes 178, and from f = 2 on the result is
// white. Alpha is kept in both branches.
Rgba Shade(Rgba c, float f) {
  if (f <= 1) return {Clamp8(c.r * f), Clamp8(c.g * f), Clamp8(c.b * f), c.a};
  return Mix(c, Rgba{255, 255, 255, c.a}, std::min(1.0f, f - 1));
}

Rgba Hsv(float h, float s, float v, uint8_t a) {
  // The remainder of a negative number is negative, so 360 is added and the remainder taken again:
  // -30 becomes 330.
  h = std::fmod(std::fmod(h, 360.0f) + 360.0f, 360.0f);
  // c is the gap between the strongest and weakest channel, x the middle channel, and m the amount
  // added to all three. Hue 90 at full saturation and value gives x = 0.5, so red 0.5 and green 1.
  const float c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1)), m = v - c;
  float r = 0, g = 0, b = 0;
  if (h < 60) r = c, g = x;
  else if (h < 120) r = x, g = c;
  else if (h < 180) g = c, b = x;
  else if (h < 240) g = x, b = c;
  else if (h < 300) r = x, b = c;
  else r = c, b = x;
  return {Clamp8((r + m) * 255), Clamp8((g + m) * 255), Clamp8((b + m) * 255), a};
}

Rgba WithAlpha(Rgba c, uint8_t a) { return {c.r, c.g, c.b, a}; }

// The pixels start as zeros, which is fully transparent. The width is widened to size_t first so
// that the product is not worked out in int.
PixelCanvas::PixelCanvas(int width, int height)
    : width_(width), height_(height), pixels_(size_t(width) * height * 4, 0) {}

Rgba PixelCanvas::At(int x, int y) const {
  // Reading outside the picture, or after Release, gives transparent black.
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return {0, 0, 0, 0};
  const uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Pixels outside the picture are ignored, so shapes may hang over the edges. Stored colours are
// not multiplied by their alpha.
void PixelCanvas::Blend(int x, int y, Rgba c, float cov) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
  if (cov >= 1 && c.a == 255) {  // the inside of an opaque shape: no mixing
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
    return;
  }
  const float sa = c.a / 255.0f * std::clamp(cov, 0.0f, 1.0f);
  if (sa <= 0) return;
  const float da = p[3] / 255.0f;
  const float oa = sa + da * (1 - sa);
  if (oa <= 0) return;
  // Dividing by the resulting alpha keeps the colour at full strength: opaque red at coverage 0.5
  // over an empty pixel stays 255 red with alpha 128, rather than turning dark at the edge.
  auto ch = [&](uint8_t s, uint8_t d) { return Clamp8((s * sa + d * da * (1 - sa)) / oa); };
  p[0] = ch(c.r, p[0]);
  p[1] = ch(c.g, p[1]);
  p[2] = ch(c.b, p[2]);
  p[3] = Clamp8(oa * 255);
}

void PixelCanvas::Circle(float cx, float cy, float r, Rgba c) {
  Fill([&](float x, float y) { return std::hypot(x - cx, y - cy) - r; }, [&](float, float) { return c; },
       cx - r, cy - r, cx + r, cy + r);
}

static float EllipseDistance(float x, float y, float cx, float cy, float rx, float ry) {
  const float nx = (x - cx) / rx, ny = (y - cy) / ry;
  const float k = std::sqrt(nx * nx + ny * ny);
  // First-order distance: the implicit value over its gradient length.
  const float gx = nx / rx, gy = ny / ry;
  const float g = std::sqrt(gx * gx + gy * gy);
  // At the centre g is 0, and the smaller radius, the true depth there, is returned instead of 0 /
  // 0.
  return g > 0 ? (k - 1) * k / g : -std::min(rx, ry);
}

void PixelCanvas::Ellipse(float cx, float cy, float rx, float ry, Rgba c) {
  Fill([&](float x, float y) { return EllipseDistance(x, y, cx, cy, rx, ry); }, [&](float, float) { return c; },
       cx - rx, cy - ry, cx + rx, cy + ry);
}

void PixelCanvas::ShadedEllipse(float cx, float cy, float rx, float ry, Rgba base, float light) {
  const float hx = cx - rx * 0.35f, hy = cy - ry * 0.4f;
  Fill([&](float x, float y) { return EllipseDistance(x, y, cx, cy, rx, ry); },
       [&](float x, float y) {
         const float d = std::hypot((x - hx) / rx, (y - hy) / ry);
         // At the highlight the factor equals light. It drops to 1 at d of about 1.1 and then goes
         // below 1 on the far side: with light = 1.5, d = 0.5 gives 1.275 and d = 1.5 gives 0.9.
         return Shade(base, 1 + (light - 1) * std::max(0.0f, 1 - d * 0.9f) - std::max(0.0f, d - 1.1f) * 0.25f);
       },
       cx - rx, cy - ry, cx + rx, cy + ry);
}

static float RoundRectDistance(float x, float y, float x0, float y0, float x1, float y1, float r) {
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  // A radius larger than half the shorter side is cut to that half, so a box 8 pixels high with
  // radius 6 uses 4.
  r = std::min({r, (x1 - x0) / 2, (y1 - y0) / 2});
  // Measures from the rectangle left after taking the radius off each side. Past a corner both
  // parts count and give the round; elsewhere the larger one decides.
  const float qx = std::fabs(x - cx) - ((x1 - x0) / 2 - r), qy = std::fabs(y - cy) - ((y1 - y0) / 2 - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

void PixelCanvas::RoundRect(float x0, float y0, float x1, float y1, float radius, Rgba c) {
  Fill([&](float x, float y) { return RoundRectDistance(x, y, x0, y0, x1, y1, radius); },
       [&](float, float) { return c; }, x0, y0, x1, y1);
}

void PixelCanvas::GradientRoundRect(float x0, float y0, float x1, float y1, float radius, Rgba top, Rgba bottom) {
  Fill([&](float x, float y) { return RoundRectDistance(x, y, x0, y0, x1, y1, radius); },
       [&](float, float y) { return Mix(top, bottom, (y - y0) / std::max(1.0f, y1 - y0)); }, x0, y0, x1, y1);
}

// Keeps the smallest squared distance to any edge and flips the sign at each edge crossed by a
// sideways ray, so an odd count means inside. With fewer than three points the result is large and
// positive, and nothing is painted.
float PolygonDistance(const std::vector<Point>& v, float px, float py) {
  const size_t n = v.size();
  if (n < 3) return 1e9f;
  float d = 1e30f;
  float s = 1;
  // j trails i and starts at the last point, so the closing edge is included without repeating the
  // first point.
  for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
    const float ex = v[j].first - v[i].first, ey = v[j].second - v[i].second;
    const float wx = px - v[i].first, wy = py - v[i].second;
    // The lower bound avoids dividing by zero when two neighbouring points are equal.
    const float t = std::clamp((wx * ex + wy * ey) / std::max(1e-6f, ex * ex + ey * ey), 0.0f, 1.0f);
    const float bx = wx - ex * t, by = wy - ey * t;
    d = std::min(d, bx * bx + by * by);
    // One end of the edge counts and the other does not, so a ray through a shared corner is not
    // counted twice.
    const bool c1 = py >= v[i].second, c2 = py < v[j].second, c3 = ex * wy > ey * wx;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// With no points the box stays inside out, and the loops of Fill do not run.
static void Bounds(const std::vector<Point>& pts, float* x0, float* y0, float* x1, float* y1) {
  *x0 = *y0 = 1e9f;
  *x1 = *y1 = -1e9f;
  for (auto [x, y] : pts) {
    *x0 = std::min(*x0, x), *y0 = std::min(*y0, y), *x1 = std::max(*x1, x), *y1 = std::max(*y1, y);
  }
}

void PixelCanvas::Polygon(const std::vector<Point>& pts, Rgba c) {
  float x0, y0, x1, y1;
  Bounds(pts, &x0, &y0, &x1, &y1);
  Fill([&](float x, float y) { return PolygonDistance(pts, x, y); }, [&](float, float) { return c; }, x0, y0, x1, y1);
}

void PixelCanvas::GradientPolygon(const std::vector<Point>& pts, Rgba top, Rgba bottom) {
  float x0, y0, x1, y1;
  Bounds(pts, &x0, &y0, &x1, &y1);
  Fill([&](float x, float y) { return PolygonDistance(pts, x, y); },
       [&](float, float y) { return Mix(top, bottom, (y - y0) / std::max(1.0f, y1 - y0)); }, x0, y0, x1, y1);
}

void PixelCanvas::Line(float ax, float ay, float bx, float by, float w, Rgba c) {
  // The lower bound on the squared length turns a line with equal ends into a dot of diameter w.
  // Clamping t to the ends gives every line round caps.
  const float ex = bx - ax, ey = by - ay, len2 = std::max(1e-6f, ex * ex + ey * ey);
  Fill(
      [&](float x, float y) {
        const float t = std::clamp(((x - ax) * ex + (y - ay) * ey) / len2, 0.0f, 1.0f);
        return std::hypot(x - ax - ex * t, y - ay - ey * t) - w / 2;
      },
      [&](float, float) { return c; }, std::min(ax, bx) - w, std::min(ay, by) - w, std::max(ax, bx) + w,
      std::max(ay, by) + w);
}

// r is the middle of the band: r = 32 and w = 14 cover radii 25 to 39.
void PixelCanvas::Ring(float cx, float cy, float r, float w, Rgba c) {
  Fill([&](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - w / 2; },
       [&](float, float) { return c; }, cx - r - w, cy - r - w, cx + r + w, cy + r + w);
}

void PixelCanvas::VerticalGradient(int y0, int y1, Rgba top, Rgba bottom) {
  y0 = std::max(0, y0);
  y1 = std::min(height_, y1);
  for (int y = y0; y < y1; ++y) {
    // Dividing by one less than the row count makes the last row exactly `bottom`; the 1 covers a
    // single row. Limits are clamped first, so the gradient spans the visible rows.
    const Rgba c = Mix(top, bottom, float(y - y0) / std::max(1, y1 - y0 - 1));
    for (int x = 0; x < width_; ++x) {
      uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  }
}

void PixelCanvas::Speckle(uint32_t seed, float amount, int y0, int y1) {
  if (y1 < 0) y1 = height_;
  // The + 1 gives seed 0 a state other than 0, from which the shifts below would never get away.
  uint32_t s = seed * 2654435761u + 1;
  for (int y = std::max(0, y0); y < std::min(height_, y1); ++y)
    for (int x = 0; x < width_; ++x) {
      // The generator steps before the transparent pixels are skipped, so the pattern does not
      // depend on what has been painted.
      s ^= s << 13, s ^= s >> 17, s ^= s << 5;
      uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
      if (p[3] == 0) continue;
      // The factor lies between 1 - amount and 1 + amount and is shared by the three channels,
      // which changes brightness rather than hue.
      const float f = 1 + ((s & 0xffff) / 65535.0f - 0.5f) * 2 * amount;
      for (int k = 0; k < 3; ++k) p[k] = Clamp8(p[k] * f);
    }
}

void PixelCanvas::Star(float cx, float cy, float outer, float inner, int points, float turn, Rgba c) {
  std::vector<Point> pts;
  for (int i = 0; i < points * 2; ++i) {
    // Corners alternate between outer and inner radius, half a tip apart. Taking off a quarter
    // turn makes the first tip point straight up when turn is 0.
    const float a = turn + float(i) * 3.14159265f / points - 1.5707963f;
    const float r = (i % 2) ? inner : outer;
    pts.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
  }
  Polygon(pts, c);
}

}  // namespace bombard::frontend
