// Coins, effects, icons and the faces of panels, buttons and gauges.
#include <cmath>

#include "frontend/art/ArtPainters.h"

namespace bombard::frontend {

namespace {

// Paints the interface's pictures in code, so that a name is enough to get one. PaintUi compares
// the name with one string after another, and the first match builds and returns a new canvas;
// Coin, Burst and Arrow do the work for the names that share or need a longer recipe. Pictures are
// layered from back to front, mostly a dark shape with a smaller, brighter one on it, so the order
// of the drawing calls matters. No state is kept between calls; besides the canvas, the one result
// is the slice, which is above 0 for the panel, button and gauge faces alone.
constexpr float kPi = 3.14159265f;

// The discs shrink from 30 to 27 to 22, which leaves a dark edge of 3 pixels and a rim of 5 around
// the face.
PixelCanvas Coin(Rgba face, Rgba rim, bool rusty) {
  PixelCanvas c(64, 64);
  c.Circle(32, 32, 30, Shade(rim, 0.5f));
  c.Circle(32, 32, 27, rim);
  c.ShadedEllipse(32, 32, 22, 22, face, 1.5f);
  if (rusty) {
    for (int s = 0; s < 6; ++s) {
      const uint32_t h = ArtHash(70 + s);
      // One hash gives the whole spot: x and y land in 16..47 and the radius in 3..6. The furthest
      // case, x 47, y 16 and radius 6, reaches about 28 from the centre, still inside the outer
      // disc of 30.
      c.Circle(16 + float(h % 32), 16 + float((h >> 8) % 32), 3 + float(h % 4), {110, 60, 30, 170});
    }
    // Painted after the spots, so that none of them covers it.
    c.RoundRect(26, 26, 38, 38, 2, Shade(rim, 0.4f));  // the square hole of an old coin
  } else {
    c.Star(32, 32, 12, 5, 5, 0, Shade(face, 1.4f));
  }
  return c;
}

// The spikes value is the depth of the notches as a share of the star's radius: 0.55 puts them at
// 33 for the outer star of 60 and at about 23 for the inner one of 42. A smaller value gives
// thinner, sharper rays.
PixelCanvas Burst(Rgba outer, Rgba inner, int points, float spikes) {
  PixelCanvas c(128, 128);
  c.Circle(64, 64, 60, WithAlpha(outer, 70));
  c.Star(64, 64, 60, 60 * spikes, points, 0.1f, WithAlpha(outer, 230));
  c.Star(64, 64, 42, 42 * spikes, points, 0.4f, inner);
  c.Circle(64, 64, 18, {255, 255, 230});
  return c;
}

PixelCanvas Arrow(Rgba col) {
  PixelCanvas c(64, 64);
  const std::vector<Point> a = {{8, 24}, {34, 24}, {34, 8}, {58, 32}, {34, 56}, {34, 40}, {8, 40}};
  c.Polygon(a, Shade(col, 0.4f));
  std::vector<Point> in = a;
  // Moves each corner by 3 along each axis, judged by its side of x 30 and y 32: (8, 24) becomes
  // (11, 27) and (58, 32) becomes (55, 32), the tip keeping its height. The limits fit these seven
  // points; another outline needs its own.
  for (auto& p : in) p.first += p.first < 30 ? 3 : -3, p.second += p.second < 32 ? 3 : p.second > 32 ? -3 : 0;
  c.GradientPolygon(in, Shade(col, 1.4f), col);
  return c;
}

}  // namespace

// The slice is written before any name is tested, so the pointer must not be null, and a picture
// that sets nothing reports 0.
PixelCanvas PaintUi(const std::string& name, int* slice) {
  *slice = 0;
  if (name == "Coin") return Coin({176, 110, 60}, {140, 86, 50}, true);
  if (name == "Gold") return Coin({250, 200, 50}, {210, 150, 30}, false);
  if (name == "Star") {
    PixelCanvas c(64, 64);
    c.Star(32, 33, 30, 13, 5, 0, {170, 120, 10});
    c.Star(32, 33, 25, 11, 5, 0, {255, 220, 60});
    return c;
  }
  if (name == "Crystal") {
    PixelCanvas c(64, 64);
    const std::vector<Point> g = {{32, 4}, {56, 24}, {32, 60}, {8, 24}};
    c.Polygon(g, {20, 50, 120});
    c.GradientPolygon({{32, 9}, {51, 24}, {32, 54}, {13, 24}}, {180, 240, 255}, {40, 120, 230});
    // Both lines end on corners of the inner diamond, so they must move with it.
    c.Line(13, 24, 51, 24, 2, {255, 255, 255, 160});
    c.Line(32, 9, 32, 54, 2, {255, 255, 255, 90});
    return c;
  }
  if (name == "Explosion") return Burst({255, 120, 30}, {255, 220, 80}, 11, 0.55f);
  if (name == "Hit") {
    PixelCanvas c = Burst({255, 80, 80}, {255, 250, 220}, 8, 0.4f);
    return c;
  }
  if (name == "Smoke") {
    PixelCanvas c(128, 128);
    for (int s = 0; s < 7; ++s) {
      const float a = s * 2 * kPi / 7;
      // Neighbouring puffs stand about 24 apart with a radius of 26, so they overlap into one
      // cloud. The widest reach is 30 + 26 = 56, inside the half width of 64.
      c.Circle(64 + std::cos(a) * 30, 64 + std::sin(a) * 26, 26, {150, 150, 160, 150});
    }
    c.Circle(64, 64, 30, {190, 190, 200, 170});
    return c;
  }
  if (name == "Plus") {
    PixelCanvas c(64, 64);
    // Both dark bars come before both light ones; finishing one bar first would let the other's
    // dark edge cut across it.
    c.RoundRect(24, 6, 40, 58, 5, {20, 90, 30});
    c.RoundRect(6, 24, 58, 40, 5, {20, 90, 30});
    c.RoundRect(27, 9, 37, 55, 4, {90, 220, 100});
    c.RoundRect(9, 27, 55, 37, 4, {90, 220, 100});
    return c;
  }
  if (name == "Touch") {
    PixelCanvas c(64, 64);
    c.Ring(32, 32, 24, 6, {255, 255, 255, 220});
    c.Circle(32, 32, 12, {255, 255, 255, 120});
    return c;
  }
  if (name == "Badge") {
    PixelCanvas c(32, 32);
    c.Circle(16, 16, 15, {140, 0, 0});
    c.Circle(16, 16, 13, {240, 50, 50});
    c.RoundRect(14, 6, 18, 19, 2, {255, 255, 255});
    c.Circle(16, 24, 2.5f, {255, 255, 255});
    return c;
  }
  if (name == "Lock") {
    PixelCanvas c(64, 64);
    // The shackle is a full ring whose lower part the body, drawn next, hides.
    c.Ring(32, 24, 13, 6, {120, 120, 130});
    c.RoundRect(12, 26, 52, 58, 6, {120, 90, 20});
    c.GradientRoundRect(15, 29, 49, 55, 5, {250, 210, 80}, {200, 150, 40});
    c.Circle(32, 39, 5, {60, 40, 10});
    c.RoundRect(30, 40, 34, 50, 1, {60, 40, 10});
    return c;
  }
  if (name == "Arrow") return Arrow({250, 210, 70});
  if (name == "Icon_Upgrade") {
    PixelCanvas c(64, 64);
    const std::vector<Point> up = {{32, 4}, {58, 32}, {42, 32}, {42, 60}, {22, 60}, {22, 32}, {6, 32}};
    c.Polygon(up, {20, 90, 30});
    c.GradientPolygon({{32, 9}, {52, 29}, {39, 29}, {39, 57}, {25, 57}, {25, 29}, {12, 29}}, {170, 250, 150}, {60, 180, 70});
    return c;
  }
  if (name == "Icon_Equip") {
    PixelCanvas c(64, 64);
    c.Circle(28, 38, 20, {30, 30, 40});
    c.ShadedEllipse(28, 38, 17, 17, {90, 100, 120}, 1.7f);
    c.Line(36, 22, 46, 10, 3, {140, 100, 60});
    c.Star(48, 9, 7, 3, 6, 0, {255, 210, 60});
    return c;
  }
  if (name == "Icon_Map") {
    PixelCanvas c(64, 64);
    const std::vector<Point> m = {{6, 12}, {22, 6}, {42, 12}, {58, 6}, {58, 52}, {42, 58}, {22, 52}, {6, 58}};
    c.Polygon(m, {110, 80, 40});
    c.GradientPolygon({{9, 15}, {22, 10}, {42, 16}, {55, 10}, {55, 49}, {42, 54}, {22, 48}, {9, 54}}, {250, 236, 190}, {220, 196, 140});
    // The creases join the inner sheet's corners at x 22 and 42, where its top and bottom edges
    // bend.
    c.Line(22, 10, 22, 48, 2, {160, 130, 80});
    c.Line(42, 16, 42, 54, 2, {160, 130, 80});
    c.Line(26, 24, 38, 36, 4, {220, 40, 40});
    c.Line(38, 24, 26, 36, 4, {220, 40, 40});
    return c;
  }
  if (name == "Icon_Draw") {  // a gift box with a bow: the draw screen's entry
    PixelCanvas c(64, 64);
    c.RoundRect(8, 26, 56, 60, 6, {90, 20, 60});
    c.GradientRoundRect(11, 29, 53, 57, 4, {250, 110, 160}, {200, 50, 110});
    c.RoundRect(5, 18, 59, 30, 4, {90, 20, 60});
    c.GradientRoundRect(7, 20, 57, 28, 3, {255, 150, 190}, {230, 80, 140});
    // The ribbon follows box and lid so that it crosses both, and the knot comes last to cover
    // where the loops meet.
    c.RoundRect(28, 18, 36, 60, 1, {255, 220, 80});
    c.Ellipse(24, 14, 9, 6, {255, 220, 80});
    c.Ellipse(40, 14, 9, 6, {255, 220, 80});
    c.Circle(32, 16, 4, {230, 170, 40});
    return c;
  }
  if (name == "Icon_Relic") {  // a cut gem on a gold setting: the relic screen's entry
    PixelCanvas c(64, 64);
    c.Ring(32, 34, 24, 5, {200, 150, 40});
    const std::vector<Point> gem = {{32, 56}, {10, 28}, {20, 12}, {44, 12}, {54, 28}};
    c.Polygon(gem, {30, 60, 40});
    c.GradientPolygon({{32, 51}, {15, 28}, {23, 16}, {41, 16}, {49, 28}}, {170, 255, 190}, {40, 190, 110});
    c.Line(15, 28, 49, 28, 2, {255, 255, 255, 140});
    return c;
  }
  if (name == "Rays") {  // the glow that turns behind a drawn item
    PixelCanvas c(256, 256);
    for (int r = 0; r < 16; ++r) {
      // Rays start 22.5 degrees apart and are about 8 wide, so the gaps are wider than the rays.
      // The length of 126 keeps the tips inside the half width of 128 at any angle.
      const float a0 = r * 2 * kPi / 16, a1 = a0 + kPi / 22;
      c.Polygon({{128, 128}, {128 + std::cos(a0) * 126, 128 + std::sin(a0) * 126}, {128 + std::cos(a1) * 126, 128 + std::sin(a1) * 126}},
                {255, 255, 255, uint8_t(r % 2 ? 90 : 150)});
    }
    // Radii fall from 70 to 22 while alpha rises from 30 to 130, so the overlapping discs brighten
    // towards the centre.
    for (int g = 0; g < 5; ++g) c.Circle(128, 128, 70 - g * 12.0f, {255, 255, 255, uint8_t(30 + g * 25)});
    return c;
  }
  if (name == "Bullet") {
    PixelCanvas c(32, 32);
    c.Circle(16, 16, 14, {255, 200, 60, 90});
    c.Circle(16, 16, 8, {255, 230, 120});
    c.Circle(16, 16, 4, {255, 255, 255});
    return c;
  }
  if (name == "White") {
    PixelCanvas c(8, 8);
    // Reaches 2 pixels past the canvas on every side, so that no pixel lies on the shape's edge.
    c.RoundRect(-2, -2, 10, 10, 0, {255, 255, 255});
    return c;
  }
  if (name == "Panel") {
    *slice = 28;
    PixelCanvas c(96, 96);
    // The corner radius of 24 is less than the slice of 28, so a rounded corner fits within the
    // slice; keep it so when changing either.
    c.RoundRect(0, 0, 96, 96, 24, {20, 16, 40, 235});
    c.RoundRect(4, 4, 92, 92, 21, {236, 196, 90});
    c.GradientRoundRect(8, 8, 88, 88, 18, {48, 54, 96, 245}, {28, 30, 60, 245});
    return c;
  }
  if (name == "Button") {
    *slice = 22;
    PixelCanvas c(96, 72);
    // The shadow sits 4 lower than the face, which ends at 68, so a strip of it shows below.
    c.RoundRect(0, 4, 96, 72, 20, {0, 0, 0, 90});
    c.RoundRect(0, 0, 96, 68, 20, {20, 60, 80});
    c.GradientRoundRect(3, 3, 93, 65, 17, {110, 210, 230}, {40, 140, 180});
    c.RoundRect(10, 6, 86, 24, 9, {255, 255, 255, 60});
    return c;
  }
  // The faces a scene tints: grey, so that the tint multiplied in is the colour the scene asks
  // for (white where the face is lit, darker along its rim), unlike the faces above, which keep
  // their own colours when drawn untinted.
  if (name == TintedFace("Panel")) {
    *slice = 28;
    PixelCanvas c(96, 96);
    c.RoundRect(0, 0, 96, 96, 24, {70, 70, 70, 235});
    // Multiplied by a tint, 170 keeps two thirds of it: a channel of 240 gives a rim of 160 around
    // a face of up to 240.
    c.RoundRect(4, 4, 92, 92, 21, {170, 170, 170});
    c.GradientRoundRect(7, 7, 89, 89, 19, {255, 255, 255}, {232, 232, 232});
    return c;
  }
  if (name == TintedFace("Button")) {
    *slice = 22;
    PixelCanvas c(96, 72);
    c.RoundRect(0, 4, 96, 72, 20, {0, 0, 0, 90});
    c.RoundRect(0, 0, 96, 68, 20, {110, 110, 110});
    c.GradientRoundRect(3, 3, 93, 65, 17, {244, 244, 244}, {206, 206, 206});
    c.RoundRect(10, 6, 86, 24, 9, {255, 255, 255, 170});
    return c;
  }
  if (name == TintedFace("Gauge")) {
    *slice = 12;
    PixelCanvas c(64, 28);
    c.RoundRect(0, 0, 64, 28, 12, {96, 96, 96});
    c.GradientRoundRect(2, 2, 62, 26, 10, {255, 255, 255}, {214, 214, 214});
    return c;
  }
  if (name == "Gauge") {
    *slice = 12;
    PixelCanvas c(64, 28);
    c.RoundRect(0, 0, 64, 28, 12, {90, 30, 0});
    c.GradientRoundRect(2, 2, 62, 26, 10, {255, 236, 110}, {250, 120, 30});
    c.RoundRect(8, 4, 56, 10, 4, {255, 255, 255, 90});
    return c;
  }
  // An unknown name ends here with a default canvas and a slice of 0.
  return PixelCanvas();
}

}  // namespace bombard::frontend
