// The 40 ordinary monsters and 40 bosses: body shape, colour, eyes, horns, mouth and markings vary
// by index; the band (ten stages) sets the palette, so every stage's monster looks its own.
#include <cmath>
#include <functional>

#include "frontend/art/ArtPainters.h"

namespace bombard::frontend {

namespace {

using Sdf = std::function<float(float, float)>;

// Approximate signed distance to an ellipse, negative inside. For a circle k / g equals the
// radius, so the result is exact: radius 10 and a point 12 away give 2. At the centre g is 0 and
// the division has no value, so the smaller radius is returned as the depth.
float EllipseSdf(float x, float y, float cx, float cy, float rx, float ry) {
  const float nx = (x - cx) / rx, ny = (y - cy) / ry;
  const float k = std::sqrt(nx * nx + ny * ny);
  const float g = std::sqrt(nx * nx / (rx * rx) + ny * ny / (ry * ry));
  return g > 0 ? (k - 1) * k / g : -std::min(rx, ry);
}

// Band palettes: a hue centre and spread, saturation and value.
struct Palette {
  // Hue is in degrees, and spread is the number of degrees between neighbouring monsters of a
  // band.
  float hue, spread, sat, val;
};
const Palette kPalettes[4] = {{105, 11, 0.62f, 0.86f}, {28, 7, 0.72f, 0.92f}, {198, 9, 0.5f, 0.95f}, {320, 9, 0.72f, 0.78f}};

// The features of one monster, worked out once by MakeLook and then only read, so that body, horns
// and face agree on the same numbers.
struct Look {
  // Ranges: shape 0..4, eyes 1..3, horns 0..3, mouth 0..2, pattern 0..2, limbs 0 or 1. The
  // switches in the painters give each value its meaning, so a wider range here needs a new case
  // there.
  int shape, eyes, horns, mouth, pattern, limbs;
  Rgba body, dark, light, accent;
  float cx, cy, rx, ry;  // body ellipse that the features hang on
};

// Nothing is random: the same index and boss flag give the same look each time. The remainders
// need an index that is not negative, which PaintMonster ensures.
Look MakeLook(int index, bool boss) {
  Look k;
  const int band = std::clamp(index / 10, 0, 3), i = index % 10;
  const Palette& p = kPalettes[band];
  // The boss offsets here and below give a boss another body shape, eye count, mouth and limb
  // setting than the ordinary monster of the same index. For index 23 the monster has three eyes
  // and the boss one.
  k.shape = (index + (boss ? 2 : 0)) % 5;
  k.eyes = 1 + (index * 7 + (boss ? 1 : 0)) % 3;
  // A boss gets 1 to 3, never 0, so it has horns or feelers in every case.
  k.horns = boss ? 1 + (index % 3) : (index / 2) % 4;
  k.mouth = (index / 3 + (boss ? 1 : 0)) % 3;
  k.pattern = (index / 5 + i) % 3;
  k.limbs = (index + (boss ? 1 : 0)) % 2;
  // Neighbours are spread evenly around the band's centre: index 23 is band 2, i = 3, giving 198 -
  // 1.5 * 9 = 184.5 degrees.
  const float hue = p.hue + (i - 4.5f) * p.spread;
  // The cap matters for bosses of band 1, where 0.72 + 0.2 + 0.1 would pass 1.
  k.body = Hsv(hue, std::min(1.0f, p.sat + (boss ? 0.2f : 0) + 0.05f * (i % 3)), p.val * (boss ? 0.8f : 1.0f) - 0.04f * (i % 2));
  k.dark = Shade(k.body, 0.35f);
  k.light = Shade(k.body, 1.45f);
  k.accent = Hsv(hue + 150 + 20 * (i % 2), 0.65f, 0.95f);
  const float S = kMonsterSize;
  static const float kRx[5] = {60, 46, 76, 56, 58}, kRy[5] = {58, 72, 46, 62, 58};
  const float grow = boss ? 1.18f : 1.0f;
  k.rx = kRx[k.shape] * grow;
  k.ry = kRy[k.shape] * grow;
  // Shrink to leave room for what stands on the head and for the arms.
  float above = k.horns == 0 ? 6.0f : k.horns == 3 ? 48.0f : (boss ? 62.0f : 44.0f);
  // The same test decides in PaintHorns whether a crown is painted, so the two must change
  // together. The crown rises 36 pixels above the head, within the 44 kept here.
  if (boss && index % 2 == 0) above = std::max(above, 44.0f);
  // One factor for both radii keeps the proportions, and the 1.0 means bodies are shrunk but never
  // enlarged. If the height allows 0.9 and the width 1.2, both radii are multiplied by 0.9.
  const float fit = std::min({1.0f, (S - 18 - above) / (2 * k.ry), (S - 44) / (2 * k.rx)});
  k.rx *= fit;
  k.ry *= fit;
  k.cx = S / 2;
  // The lowest point of the body is S - 14 whatever its size, so small and large monsters stand on
  // the same ground line as the shadow and feet.
  k.cy = S - 14 - k.ry;
  return k;
}

// The lambdas copy the four numbers rather than refer to the Look, so the function stays valid
// after it is returned. Shapes 0 and 1 share the plain ellipse and differ in their radii.
Sdf BodySdf(const Look& k) {
  const float cx = k.cx, cy = k.cy, rx = k.rx, ry = k.ry;
  switch (k.shape) {
    case 2:  // slime: a wide dome with a flat base
      // Taking the larger distance keeps what lies in both shapes. The ellipse would reach down to
      // cy + 1.4 ry, and the second term cuts it flat at cy + ry.
      return [=](float x, float y) { return std::max(EllipseSdf(x, y, cx, cy + ry * 0.2f, rx, ry * 1.2f), y - (cy + ry)); };
    case 3:  // pear: a small head on a wide belly
      return [=](float x, float y) {
        // Taking the smaller distance joins head and belly into one outline with no seam.
        return std::min(EllipseSdf(x, y, cx, cy + ry * 0.3f, rx, ry * 0.7f), EllipseSdf(x, y, cx, cy - ry * 0.35f, rx * 0.7f, ry * 0.62f));
      };
    case 4:  // spiky: a ball with a crown of spikes
      return [=](float x, float y) {
        const float a = std::atan2(y - cy, x - cx);
        const float r = std::hypot(x - cx, y - cy);
        // The edge moves between 0.86 and 1.0 of rx. The absolute value doubles the five waves of
        // the cosine, which makes ten spikes. Only rx is used, as both radii are equal for this
        // shape.
        const float edge = rx * (0.86f + 0.14f * std::fabs(std::cos(a * 5)));
        return r - edge;
      };
    default:
      return [=](float x, float y) { return EllipseSdf(x, y, cx, cy, rx, ry); };
  }
}

// Works from back to front: shadow, glow and limbs come before the body, which covers their inner
// parts, and the markings come last.
void PaintBody(PixelCanvas& c, const Look& k, const Sdf& body, bool boss) {
  const float S = kMonsterSize;
  // ground shadow
  c.Ellipse(k.cx, S - 12, k.rx * 0.9f, 8, {0, 0, 0, 70});
  if (boss)  // a glow behind the boss
    for (int r = 0; r < 3; ++r) c.Ring(k.cx, k.cy, k.rx + 6 + r * 5, 4, WithAlpha(k.accent, uint8_t(90 - r * 25)));
  if (k.limbs == 1) {  // feet and arms
    c.Ellipse(k.cx - k.rx * 0.45f, S - 16, 18, 10, k.dark);
    c.Ellipse(k.cx + k.rx * 0.45f, S - 16, 18, 10, k.dark);
    c.Ellipse(k.cx - k.rx - 4, k.cy + 6, 12, 20, Shade(k.body, 0.7f));
    c.Ellipse(k.cx + k.rx + 4, k.cy + 6, 12, 20, Shade(k.body, 0.7f));
  }
  // Fill visits only pixels in the given box, so the box is wider than the radii to leave room for
  // the outline. A new shape in BodySdf must fit inside it or be cut off.
  const float top = k.cy - k.ry * 1.3f, bot = k.cy + k.ry * 1.2f;
  const float x0 = k.cx - k.rx * 1.3f, x1 = k.cx + k.rx * 1.3f;
  // Subtracting 4 from the distance grows the body by 4 pixels; the dark rim is what the body
  // itself then leaves visible.
  c.Fill([&](float x, float y) { return body(x, y) - 4; }, [&](float, float) { return k.dark; }, x0 - 6, top - 6, x1 + 6, bot + 6);
  const float hx = k.cx - k.rx * 0.35f, hy = k.cy - k.ry * 0.45f;
  c.Fill(body,
         [&](float x, float y) {
           const float d = std::hypot((x - hx) / k.rx, (y - hy) / k.ry);
           // Brightness is 1.35 at the highlight and falls to 0.58 once the scaled distance
           // reaches 1.4.
           return Shade(k.body, 1.35f - 0.55f * std::min(1.4f, d));
         },
         x0, top, x1, bot);
  // markings, clipped to the body
  // Only inside the mark's own box: the body's distance is the dear part.
  auto clipped = [&](const Sdf& mark, Rgba col, float mx0, float my0, float mx1, float my1) {
    // Adding 2 shrinks the body for this test, so marks stop 2 pixels short of its edge.
    c.Fill([&](float x, float y) { return std::max(body(x, y) + 2, mark(x, y)); }, [&](float, float) { return col; },
           std::max(x0, mx0), std::max(top, my0), std::min(x1, mx1), std::min(bot, my1));
  };
  switch (k.pattern) {
    case 1:
      for (int s = 0; s < 5; ++s) {
        // Steps of 2.4 radians, about 137 degrees, scatter the five spots around the body without
        // lining them up.
        const float sx = k.cx + std::cos(s * 2.4f + 0.5f) * k.rx * 0.6f, sy = k.cy + std::sin(s * 2.4f + 0.5f) * k.ry * 0.55f;
        const float sr = 6 + (s % 3) * 3;
        clipped([=](float x, float y) { return std::hypot(x - sx, y - sy) - sr; }, WithAlpha(k.light, 200), sx - sr, sy - sr,
                sx + sr, sy + sr);
      }
      break;
    case 2:
      for (int s = 0; s < 3; ++s) {
        const float sy = k.cy + k.ry * (0.1f + 0.28f * s);
        clipped([=](float, float y) { return std::fabs(y - sy) - 4; }, WithAlpha(k.dark, 110), x0, sy - 5, x1, sy + 5);
      }
      break;
    default:
      clipped([&](float x, float y) { return EllipseSdf(x, y, k.cx, k.cy + k.ry * 0.45f, k.rx * 0.6f, k.ry * 0.5f); },
              WithAlpha(k.light, 170), k.cx - k.rx * 0.6f, k.cy - k.ry * 0.05f, k.cx + k.rx * 0.6f, k.cy + k.ry * 0.95f);
      break;
  }
}

void PaintHorns(PixelCanvas& c, const Look& k, bool boss, int index) {
  // The pear's head peaks slightly below cy - ry, so its horns and crown start lower.
  const float top = k.cy - k.ry * (k.shape == 3 ? 0.95f : 1.0f);
  const Rgba horn = boss ? Rgba{250, 236, 210} : Shade(k.accent, 0.9f);
  const Rgba edge = Shade(horn, 0.45f);
  auto hornAt = [&](float x, float lean, float len, float w) {
    // The base lies 10 pixels below the top because the head curves away at the sides. On an
    // ellipse with ry = 58 the edge has dropped about 6 pixels at 0.45 of rx, so the horn still
    // touches it.
    std::vector<Point> pts = {{x - w, top + 10}, {x + lean, top - len}, {x + w, top + 10}};
    std::vector<Point> out = {{x - w - 3, top + 12}, {x + lean, top - len - 4}, {x + w + 3, top + 12}};
    c.Polygon(out, edge);
    c.Polygon(pts, horn);
  };
  switch (k.horns) {
    case 1:
      hornAt(k.cx - k.rx * 0.45f, -14, boss ? 44 : 26, 10);
      hornAt(k.cx + k.rx * 0.45f, 14, boss ? 44 : 26, 10);
      break;
    case 2:
      hornAt(k.cx, 0, boss ? 56 : 38, 13);
      break;
    case 3:
      for (int s = -1; s <= 1; s += 2) {
        const float bx = k.cx + s * k.rx * 0.3f, tx = k.cx + s * k.rx * 0.6f;
        c.Line(bx, top + 8, tx, top - 34, 4, k.dark);
        c.Circle(tx, top - 36, 8, k.accent);
        c.Ring(tx, top - 36, 8, 2, k.dark);
      }
      break;
    default:
      break;
  }
  if (boss && index % 2 == 0) {  // a crown on every other boss
    const float w = k.rx * 0.55f, y = top - 2;
    std::vector<Point> crown = {{k.cx - w, y}, {k.cx - w, y - 26}, {k.cx - w * 0.5f, y - 12}, {k.cx, y - 34},
                                {k.cx + w * 0.5f, y - 12}, {k.cx + w, y - 26}, {k.cx + w, y}};
    c.Polygon(crown, {120, 80, 10});
    // Moving the gold copy down by 3 leaves the brown one showing along the upper edge.
    for (auto& p : crown) p.second += 3;
    c.Polygon(crown, {250, 200, 40});
    c.Circle(k.cx, y - 10, 5, {220, 40, 60});
  }
}

void PaintFace(PixelCanvas& c, const Look& k, bool boss) {
  // The pear's eyes go higher so that they fall on its small head rather than the belly.
  const float ey = k.cy - k.ry * (k.shape == 3 ? 0.45f : 0.2f);
  const float er = (k.eyes == 1 ? 20.0f : k.eyes == 2 ? 14.0f : 11.0f) * (boss ? 1.1f : 1.0f);
  std::vector<Point> eyes;
  if (k.eyes == 1) eyes = {{k.cx, ey}};
  else if (k.eyes == 2) eyes = {{k.cx - k.rx * 0.36f, ey}, {k.cx + k.rx * 0.36f, ey}};
  else eyes = {{k.cx - k.rx * 0.42f, ey + 4}, {k.cx, ey - 12}, {k.cx + k.rx * 0.42f, ey + 4}};
  const Rgba white = boss ? Rgba{255, 230, 90} : Rgba{255, 255, 255};
  const Rgba pupil = boss ? Rgba{170, 10, 10} : Rgba{30, 24, 40};
  for (auto [x, y] : eyes) {
    c.Ellipse(x, y, er + 3, er * 1.1f + 3, k.dark);
    c.Ellipse(x, y, er, er * 1.1f, white);
    c.Ellipse(x + er * 0.2f, y + er * 0.15f, er * 0.5f, er * (boss ? 0.75f : 0.55f), pupil);
    c.Circle(x - er * 0.15f, y - er * 0.3f, er * 0.2f, {255, 255, 255, 230});
    if (boss) {  // angry brows
      c.Line(x - er * 1.1f, y - er * 1.5f, x + er * 0.9f, y - er * 0.9f, 6, k.dark);
    }
  }
  const float my = k.cy + k.ry * (k.shape == 3 ? 0.25f : 0.35f), mw = k.rx * 0.42f;
  switch (k.mouth) {
    case 0: {  // grin
      // The grin is half a sine wave in 12 short lines. Since y grows downwards, its middle hangs
      // 12 pixels below the corners, and the round line ends close the joints.
      float px = k.cx - mw, py = my;
      for (int s = 1; s <= 12; ++s) {
        const float t = s / 12.0f, x = k.cx - mw + 2 * mw * t, y = my + std::sin(t * 3.14159f) * 12;
        c.Line(px, py, x, y, 5, k.dark);
        px = x, py = y;
      }
      break;
    }
    case 1: {  // fanged
      c.Ellipse(k.cx, my + 4, mw, 12, {70, 10, 20});
      c.Polygon({{k.cx - mw * 0.6f, my - 6}, {k.cx - mw * 0.35f, my + 12}, {k.cx - mw * 0.1f, my - 6}}, {255, 255, 255});
      c.Polygon({{k.cx + mw * 0.1f, my - 6}, {k.cx + mw * 0.35f, my + 12}, {k.cx + mw * 0.6f, my - 6}}, {255, 255, 255});
      break;
    }
    default: {  // shouting
      c.Ellipse(k.cx, my + 4, mw * 0.45f, 14, {60, 10, 20});
      c.Ellipse(k.cx, my + 12, mw * 0.3f, 6, {230, 90, 110});
      break;
    }
  }
  if (!boss && k.eyes == 2)  // cheeks
    for (int s = -1; s <= 1; s += 2) c.Ellipse(k.cx + s * k.rx * 0.62f, my - 6, 10, 6, {255, 130, 150, 120});
}

}  // namespace

// Clamping to 0..39 keeps the index within the four bands. The look and the body function are made
// first because the painters share them, and the face goes last so that it lies over body, horns
// and crown.
PixelCanvas PaintMonster(int index, bool boss) {
  index = std::clamp(index, 0, 39);
  PixelCanvas c(kMonsterSize, kMonsterSize);
  const Look k = MakeLook(index, boss);
  const Sdf body = BodySdf(k);
  PaintBody(c, k, body, boss);
  PaintHorns(c, k, boss, index);
  PaintFace(c, k, boss);
  return c;
}

}  // namespace bombard::frontend
