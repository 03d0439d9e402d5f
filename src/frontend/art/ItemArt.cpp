// Bombs, airplanes, drones, relics and level badges.
#include <cmath>

#include "frontend/art/ArtPainters.h"

namespace bombard::frontend {

namespace {
constexpr float kPi = 3.14159265f;
}

// The index is clamped to 0..14, so a value outside that range draws the nearest end kind and
// kBodies is read within its 15 entries. Kinds fall into three groups of five, each with its own
// drawing. Shapes blend over what is already there, so the order of calls runs from back to front.
PixelCanvas PaintBomb(int i) {
  i = std::clamp(i, 0, 14);
  PixelCanvas c(96, 96);
  static const Rgba kBodies[15] = {{70, 72, 80},   {50, 90, 170},  {60, 140, 70},  {120, 60, 150}, {180, 50, 50},
                                   {110, 120, 60}, {40, 50, 100},  {170, 176, 186}, {220, 120, 40}, {36, 36, 40},
                                   {60, 200, 230}, {230, 70, 200}, {240, 200, 60}, {240, 240, 255}, {120, 255, 140}};
  const Rgba body = kBodies[i], dark = Shade(body, 0.4f);
  if (i < 5) {  // round fuse bombs, growing with the kind
    // The radius runs from 24 for kind 0 to 30.4 for kind 4. The neck, fuse and spark are placed
    // from 58 - r, the top of the ball, so they move up as it grows.
    const float r = 24 + i * 1.6f;
    c.Circle(48, 58, r + 3, dark);
    c.ShadedEllipse(48, 58, r, r, body, 1.7f);
    c.RoundRect(40, 58 - r - 10, 56, 58 - r + 4, 3, Shade(body, 0.7f));
    c.Line(48, 58 - r - 10, 58, 58 - r - 22, 3, {120, 90, 60});
    c.Star(60, 58 - r - 24, 9, 4, 5 + i, 0.3f, {255, 210, 60});
    // Kind 0 gets no ring and kind 4 gets four, at 0.35, 0.5, 0.65 and 0.8 of the radius, so the
    // widest still lies inside the ball.
    for (int s = 0; s < i; ++s) c.Ring(48, 58, r * (0.35f + 0.15f * s), 2, WithAlpha(Shade(body, 1.5f), 90));
  } else if (i < 10) {  // finned aerial bombs pointing down
    const Rgba fin = Shade(body, 0.75f);
    c.Polygon({{30, 10}, {48, 26}, {66, 10}, {66, 26}, {30, 26}}, fin);
    // The dark ellipse is 3 pixels larger and goes first; what the body leaves uncovered becomes
    // the outline. The other pictures get their edges the same way.
    c.Ellipse(48, 54, 21 + 3, 36 + 3, dark);
    c.ShadedEllipse(48, 54, 21, 36, body, 1.6f);
    // Kinds 5 to 9 get 1, 2, 3, 1 and 2 stripes.
    const int stripes = 1 + (i - 5) % 3;
    for (int s = 0; s < stripes; ++s) c.Line(30, 34.0f + s * 8, 66, 34.0f + s * 8, 4, i == 9 ? Rgba{250, 210, 40} : Shade(body, 1.4f));
    c.Circle(48, 86, 4, {250, 80, 60});
  } else {  // glowing charges
    // The discs shrink from radius 40 to 25 while their alpha rises from 40 to 100. They overlap,
    // so the glow builds up towards the middle.
    for (int g = 0; g < 4; ++g) c.Circle(48, 50, 40 - g * 5.0f, WithAlpha(body, uint8_t(40 + g * 20)));
    c.Circle(48, 50, 24, Shade(body, 0.6f));
    c.ShadedEllipse(48, 50, 21, 21, body, 1.9f);
    // Kind 10 has four rays and kind 14 has eight; the turn also changes with the kind.
    c.Star(48, 50, 34, 10, 4 + (i - 10), 0.2f * i, WithAlpha(Shade(body, 1.6f), 200));
    c.Ring(48, 50, 30, 3, WithAlpha({255, 255, 255}, 150));
    c.Circle(48, 50, 7, {255, 255, 255});
  }
  return c;
}

// Kinds 0 to 4 have a propeller and 5 to 10 are jets. Kind 10 is the fever airplane, so it takes
// the jet parts as well as its own flames, trim and star. The nose points right, towards x1.
PixelCanvas PaintAirplane(int i) {
  i = std::clamp(i, 0, 10);
  PixelCanvas c(256, 128);
  const bool fever = i == 10;
  static const Rgba kHulls[11] = {{200, 60, 50},  {60, 120, 200}, {70, 160, 80},  {230, 190, 60}, {150, 80, 180}, {90, 90, 100},
                                  {230, 120, 40}, {40, 170, 180}, {240, 240, 245}, {40, 40, 60},  {255, 200, 40}};
  const Rgba hull = kHulls[i], dark = Shade(hull, 0.4f), trim = fever ? Rgba{230, 40, 30} : Shade(hull, 1.5f);
  if (fever)  // flames and glow behind the fever airplane
    for (int f = 0; f < 4; ++f) {
      // Each layer starts and ends nearer the middle than the one before, and the colours
      // alternate. They are painted before the hull, which then covers their wide ends.
      c.Polygon({{60.0f - f * 4, 54.0f + f * 4}, {4.0f + f * 6, 64}, {60.0f - f * 4, 74.0f - f * 4}},
                WithAlpha(f % 2 ? Rgba{255, 220, 60} : Rgba{255, 90, 30}, 200));
    }
  const bool jet = i >= 5;
  // The length grows from 150 to 200, centred on x = 128, so x0 goes from 53 to 28 and x1 from 203
  // to 228. Tail, cockpit, exhaust and propeller are placed from these ends and follow the hull;
  // the wings are placed from the centre.
  const float len = 150 + i * 5.0f, x0 = 128 - len / 2, x1 = 128 + len / 2;
  // tail fin and wing behind the body
  c.Polygon({{x0 + 6, 60}, {x0 - 4, 22}, {x0 + 26, 22}, {x0 + 46, 58}}, Shade(hull, 0.8f));
  // Used as a 0 or 1 weight that sweeps the wings back: the front corner of the near wing's tip
  // moves from x = 72 to x = 38 on a jet.
  const float wing = jet ? 1.0f : 0.0f;
  c.Polygon({{128 - 10 - wing * 10, 66}, {128 - 40 - wing * 30, 112}, {128 - 6 - wing * 20, 112}, {128 + 34, 68}}, dark);
  // fuselage
  c.Ellipse(128, 64, len / 2 + 3, 20 + 3, dark);
  c.ShadedEllipse(128, 64, len / 2, 20, hull, 1.5f);
  c.Line(x0 + 20, 70, x1 - 24, 70, 4, trim);
  // cockpit
  c.Ellipse(x1 - 40, 54, 20, 10, {40, 60, 90});
  c.Ellipse(x1 - 44, 51, 10, 4, {170, 210, 240});
  // near wing
  c.Polygon({{128 - 16 - wing * 10, 62}, {128 - 56 - wing * 34, 10}, {128 - 26 - wing * 24, 10}, {128 + 26, 60}}, hull);
  c.Line(128 - 50 - wing * 32, 16, 128 - 28 - wing * 24, 16, 4, trim);
  if (jet) {
    c.Polygon({{x0 + 2, 54}, {x0 - 22, 64}, {x0 + 2, 74}}, {255, 170, 60, 230});
    c.Polygon({{x0 + 2, 58}, {x0 - 12, 64}, {x0 + 2, 70}}, {255, 250, 200});
  } else {  // propeller
    c.Circle(x1 + 2, 64, 7, {60, 60, 60});
    // The partly clear, narrow ellipse is the spinning propeller seen from the side.
    c.Ellipse(x1 + 6, 64, 3, 30, {80, 80, 80, 170});
  }
  // rank stripes: one per kind
  for (int s = 0; s < i % 5 + 1; ++s) c.Circle(x0 + 40 + s * 12.0f, 60, 4, trim);
  if (fever) c.Star(128, 64, 14, 6, 5, 0, {255, 255, 255});
  return c;
}

// Kinds 0 to 3 have two rotors, 4 to 7 have four, and 8 and 9 have six.
PixelCanvas PaintDrone(int i) {
  i = std::clamp(i, 0, 9);
  PixelCanvas c(128, 128);
  // The hue passes 360 for the later kinds, which Hsv wraps: kind 9 asks for 452 and gets 92.
  const Rgba body = Hsv(200 + i * 28.0f, 0.55f + 0.04f * (i % 3), 0.85f), dark = Shade(body, 0.35f);
  const int rotors = i < 4 ? 2 : i < 8 ? 4 : 6;
  for (int r = 0; r < rotors; ++r) {
    // Two rotors sit level at left and right. Larger sets are turned by half a step, so four
    // rotors land on the diagonals at 45, 135, 225 and 315 degrees.
    const float a = rotors == 2 ? (r == 0 ? kPi : 0) : r * 2 * kPi / rotors + kPi / rotors;
    // The circle of rotors is squashed to 44 by 22 to look tilted. With two rotors the vertical
    // part is dropped, which puts both at y = 48.
    const float rx = 64 + std::cos(a) * 44, ry = 58 + std::sin(a) * (rotors == 2 ? 0 : 22) - 10;
    c.Line(64, 64, rx, ry + 6, 6, dark);
    c.Ellipse(rx, ry, 22, 6, {200, 220, 235, 140});
    c.Circle(rx, ry + 4, 5, dark);
  }
  // The hull goes on after the arms, which start at its middle, and hides their inner ends.
  c.RoundRect(36, 50, 92, 82, 14, dark);
  c.GradientRoundRect(39, 53, 89, 79, 12, Shade(body, 1.3f), body);
  c.Circle(64, 84, 11, dark);
  c.Circle(64, 84, 7, {40, 200, 255});
  c.Circle(62, 82, 2, {255, 255, 255});
  // Kind i shows i + 1 lamps; the tenth lies at x = 83.6, still within the hull.
  for (int s = 0; s <= i; ++s) c.Circle(44 + s * 4.4f, 58, 1.6f, {255, 240, 120});
  return c;
}

// The 24 relics are six shapes in four tiers: i % 6 picks the shape and i / 6 the tier. Relic 13
// is a ring (case 1) with three stars.
PixelCanvas PaintRelic(int i) {
  i = std::clamp(i, 0, 23);
  PixelCanvas c(128, 128);
  const Rgba col = Hsv(i * 47.0f, 0.7f, 0.95f), dark = Shade(col, 0.35f), gold{236, 190, 60};
  c.Circle(64, 64, 58, WithAlpha(col, 50));
  switch (i % 6) {
    case 0: {  // cut gem
      std::vector<Point> gem = {{64, 110}, {20, 52}, {38, 26}, {90, 26}, {108, 52}};
      c.Polygon(gem, dark);
      // Pulls each corner inwards so that the dark copy below shows as a rim: (20, 52) becomes
      // (24, 56), while the bottom corner on the centre line only rises from 110 to 105.
      for (auto& p : gem) p.second += (p.second < 60 ? 4 : -5), p.first += (p.first < 64 ? 4 : p.first > 64 ? -4 : 0);
      c.GradientPolygon(gem, Shade(col, 1.5f), col);
      c.Line(24, 52, 104, 52, 2, WithAlpha(dark, 160));
      c.Line(48, 28, 64, 106, 2, WithAlpha(dark, 120));
      c.Line(80, 28, 64, 106, 2, WithAlpha(dark, 120));
      break;
    }
    case 1:  // ring
      // Both rings share a middle radius of 32, so widths 14 and 9 leave 2.5 pixels of dark edge
      // on either side of the gold.
      c.Ring(64, 74, 32, 14, Shade(gold, 0.5f));
      c.Ring(64, 74, 32, 9, gold);
      c.Circle(64, 40, 16, dark);
      c.ShadedEllipse(64, 40, 12, 12, col, 1.7f);
      break;
    case 2:  // amulet
      // The chains meet at (64, 56), inside the disc painted next, which covers the joint.
      c.Line(30, 14, 64, 56, 4, gold);
      c.Line(98, 14, 64, 56, 4, gold);
      c.Circle(64, 78, 30, Shade(gold, 0.5f));
      c.Circle(64, 78, 26, gold);
      c.ShadedEllipse(64, 78, 16, 16, col, 1.7f);
      break;
    case 3: {  // crown
      std::vector<Point> crown = {{18, 96}, {18, 40}, {42, 64}, {64, 28}, {86, 64}, {110, 40}, {110, 96}};
      c.Polygon(crown, Shade(gold, 0.5f));
      // All points move down by 5, the base included, and the side points also move inwards, so
      // the dark edge shows above the gold.
      for (auto& p : crown) p.second += 5, p.first += p.first < 64 ? 4 : p.first > 64 ? -4 : 0;
      c.GradientPolygon(crown, Shade(gold, 1.3f), gold);
      c.Circle(64, 76, 9, col);
      c.Circle(36, 80, 6, Shade(col, 0.8f));
      c.Circle(92, 80, 6, Shade(col, 0.8f));
      break;
    }
    case 4:  // orb on a stand
      c.RoundRect(40, 92, 88, 110, 6, Shade(gold, 0.6f));
      c.Circle(64, 60, 36, dark);
      c.ShadedEllipse(64, 60, 33, 33, col, 1.8f);
      c.Star(64, 60, 16, 6, 4, 0.4f, {255, 255, 255, 200});
      break;
    default: {  // shield
      std::vector<Point> sh = {{64, 116}, {22, 80}, {22, 22}, {106, 22}, {106, 80}};
      c.Polygon(sh, Shade(gold, 0.5f));
      std::vector<Point> in = {{64, 108}, {28, 78}, {28, 28}, {100, 28}, {100, 78}};
      c.GradientPolygon(in, Shade(col, 1.3f), col);
      c.Line(64, 30, 64, 104, 6, gold);
      c.Line(30, 56, 98, 56, 6, gold);
      break;
    }
  }
  // Painted last so the tier stars stay on top of the relic; the fourth is at x = 60.
  for (int s = 0; s < i / 6 + 1; ++s) c.Star(18 + s * 14.0f, 16, 7, 3, 5, 0, {255, 250, 200});  // tier stars
  return c;
}

// The 15 badges are five colours with one to three stars each. Badge 7 takes colour 2 and two
// stars.
PixelCanvas PaintLevel(int i) {
  i = std::clamp(i, 0, 14);
  PixelCanvas c(64, 64);
  static const Rgba kTiers[5] = {{190, 120, 70}, {200, 206, 214}, {240, 196, 60}, {70, 200, 140}, {230, 60, 90}};
  const Rgba t = kTiers[i / 3];
  c.Circle(32, 32, 30, Shade(t, 0.4f));
  c.ShadedEllipse(32, 32, 26, 26, t, 1.6f);
  const int stars = i % 3 + 1;
  // Offsets are counted from the middle of the row, which keeps it centred: two stars land at x =
  // 24.5 and 39.5.
  for (int s = 0; s < stars; ++s) c.Star(32 + (s - (stars - 1) / 2.0f) * 15, 33, 9, 4, 5, 0, {255, 255, 240});
  return c;
}

}  // namespace bombard::frontend
