// The dungeon: its four monsters, their map pictures, the run's cave backdrop and the protection
// ticket shown among the rewards.
#include <cmath>

#include "frontend/art/ArtPainters.h"

namespace bombard::frontend {

namespace {

constexpr float kPi = 3.14159265f;

// Colour of each dungeon: gold, rust, crystal, steel.
const Rgba kTone[4] = {{236, 188, 60}, {176, 96, 52}, {120, 200, 240}, {150, 160, 190}};

// s mirrors the two eyes about cx, but the iris and glint offsets are not mirrored, so both eyes
// look the same way, right and slightly down.
void Eyes(PixelCanvas& c, float cx, float cy, float gap, float r, Rgba iris) {
  for (float s : {-1.0f, 1.0f}) {
    c.Circle(cx + s * gap, cy, r, {255, 255, 255});
    c.Circle(cx + s * gap + 2, cy + 2, r * 0.55f, iris);
    c.Circle(cx + s * gap + 3, cy, r * 0.2f, {255, 255, 255});
  }
}

// Paints back to front: wall, roof, floor, rocks, crystals. Heights are mostly fractions of the
// canvas, so the same code serves the small map and the full backdrop, and every position comes
// from the seed, so the same seed gives the same cave.
void Cave(PixelCanvas& c, Rgba tone, uint32_t seed) {
  const int w = c.width(), h = c.height();
  c.VerticalGradient(0, h, Shade(tone, 0.18f), Shade(tone, 0.42f));
  c.Speckle(seed, 0.05f);
  // stalactites from the roof, rocks on the floor
  for (int i = 0; i < 14; ++i) {
    const uint32_t r = ArtHash(seed + i * 17);
    // Different bits of one hash set place, length and width. Lengths run from 0.08 to about 0.22
    // of the height, which is 20 to 55 pixels on a map 250 high.
    const float x = float(r % uint32_t(w)), len = h * (0.08f + float((r >> 8) % 100) / 700.0f), half = 10 + float((r >> 16) % 14);
    c.Polygon({{x - half, 0}, {x + half, 0}, {x, len}}, Shade(tone, 0.28f));
  }
  // The floor line waves up to 16 pixels either side of 0.82 of the height; the seed shifts only
  // the slower wave.
  c.FillBelow([&](float x) { return h * 0.82f + 10 * std::sin(x / 47 + seed) + 6 * std::sin(x / 13); }, Shade(tone, 0.3f));
  for (int i = 0; i < 5; ++i) {
    const uint32_t r = ArtHash(seed * 7 + i);
    const float x = float(r % uint32_t(w));
    c.ShadedEllipse(x, h * 0.86f, 16 + float(r % 20), 9, Shade(tone, 0.5f), 1.3f);
  }
  // glowing crystals along the walls
  for (int i = 0; i < 6; ++i) {
    const uint32_t r = ArtHash(seed * 3 + i * 5);
    // The centres lie between 0.35 and 0.74 of the height, above the highest floor crest at both
    // sizes in use: 185 against 189 on a map.
    const float x = float(r % uint32_t(w)), y = h * (0.35f + float((r >> 9) % 40) / 100.0f);
    c.Circle(x, y, 14, WithAlpha(tone, 60));
    c.Polygon({{x, y - 12}, {x + 6, y}, {x, y + 12}, {x - 6, y}}, Shade(tone, 1.4f));
  }
}

}  // namespace

PixelCanvas PaintDungeonMonster(int i) {
  // Keeps the lookup in kTone inside its four entries; an index out of range gets the nearest
  // monster.
  i = std::clamp(i, 0, 3);
  PixelCanvas c(kMonsterSize, kMonsterSize);
  // Most bodies are drawn twice, first in dark and then a few pixels smaller in the tone, which
  // leaves the dark rim as an outline.
  const Rgba tone = kTone[i], dark = Shade(tone, 0.35f);
  const float m = kMonsterSize / 2.0f;
  switch (i) {
    case 0:  // golden slime with a crown of coins
      c.Ellipse(m, 150, 78, 30, dark);
      // The shape is a rough distance in pixels, negative inside. At the centre (m, 118) it is
      // -64, and at the top (m, 54) it is 0, where the colour blend also starts.
      c.Fill([&](float x, float y) { return (std::hypot((x - m) / 76, (y - 118) / 64) - 1) * 64; },
             [&](float, float y) { return Mix(Shade(tone, 1.35f), tone, (y - 54) / 128); }, 0, 40, kMonsterSize, 184);
      c.Ellipse(m - 30, 90, 16, 10, {255, 250, 210, 170});
      // The middle coin sits 10 pixels higher: centres at x 66, 96, 126 and y 54, 44, 54. The
      // comma keeps circle and ring in the same loop body, so each coin's ring is done before the
      // next coin.
      for (int k = 0; k < 3; ++k) c.Circle(m - 30 + k * 30, 54 - (k == 1) * 10, 13, {255, 214, 70}), c.Ring(m - 30 + k * 30, 54 - (k == 1) * 10, 13, 3, dark);
      Eyes(c, m, 112, 26, 14, {60, 40, 10});
      c.Line(m - 18, 146, m + 18, 146, 5, dark);
      break;
    case 1:  // rusty golem of stacked blocks
      c.RoundRect(m - 62, 70, m + 62, 172, 16, dark);
      c.GradientRoundRect(m - 56, 76, m + 56, 166, 12, Shade(tone, 1.25f), tone);
      c.RoundRect(m - 40, 20, m + 40, 80, 12, dark);
      c.GradientRoundRect(m - 35, 25, m + 35, 75, 10, Shade(tone, 1.3f), tone);
      for (float s : {-1.0f, 1.0f}) c.RoundRect(m + s * 62 - 16, 84, m + s * 62 + 16, 150, 10, Shade(tone, 0.6f));
      // Comes before the eyes and the chest light, which are painted over the grain.
      c.Speckle(41, 0.06f, 20, 172);
      c.Circle(m - 16, 50, 8, {255, 150, 40}), c.Circle(m + 16, 50, 8, {255, 150, 40});
      c.Circle(m, 120, 14, {255, 120, 40, 200});
      break;
    case 2:  // crystal spider
      for (int k = 0; k < 4; ++k)
        for (float s : {-1.0f, 1.0f}) {
          // The four angles run from 0.25 to 0.76 pi, so the knee lift 20 * sin(a) is largest for
          // the middle legs. The feet stand 70 to 88 pixels from the middle, at most x 184 of 192.
          const float a = (0.25f + k * 0.17f) * kPi;
          const float kx = m + s * 46, ky = 112 - 20 + k * 12;
          c.Line(m + s * 18, 112, kx, ky - 20 * std::sin(a), 7, dark);
          c.Line(kx, ky - 20 * std::sin(a), m + s * (70 + k * 6), 170, 6, dark);
        }
      // Drawn after the legs to cover their inner ends, 18 pixels from the middle.
      c.Polygon({{m, 40}, {m + 44, 96}, {m + 30, 150}, {m - 30, 150}, {m - 44, 96}}, dark);
      c.GradientPolygon({{m, 48}, {m + 38, 98}, {m + 25, 144}, {m - 25, 144}, {m - 38, 98}}, Shade(tone, 1.5f), tone);
      c.Line(m, 48, m, 144, 2, WithAlpha({255, 255, 255}, 150));
      Eyes(c, m, 96, 14, 8, {150, 20, 60});
      break;
    default:  // shield knight
      c.RoundRect(m - 44, 60, m + 44, 176, 20, dark);
      c.GradientRoundRect(m - 39, 65, m + 39, 171, 17, Shade(tone, 1.3f), tone);
      c.Circle(m, 46, 34, dark);
      c.ShadedEllipse(m, 46, 30, 30, tone, 1.5f);
      c.RoundRect(m - 22, 38, m + 22, 50, 4, {20, 20, 30});
      c.Circle(m - 9, 44, 3, {255, 80, 60}), c.Circle(m + 9, 44, 3, {255, 80, 60});
      // The shield comes after the body and hides its left side; the inner polygon leaves about 5
      // pixels of dark rim.
      c.Polygon({{m - 84, 80}, {m - 22, 80}, {m - 22, 140}, {m - 53, 176}, {m - 84, 140}}, dark);
      c.GradientPolygon({{m - 79, 85}, {m - 27, 85}, {m - 27, 137}, {m - 53, 168}, {m - 79, 137}}, {70, 110, 200}, {40, 60, 140});
      c.Star(m - 53, 122, 16, 7, 5, 0, {255, 220, 90});
      c.Line(m + 52, 40, m + 52, 170, 7, {200, 200, 210});
      break;
  }
  return c;
}

PixelCanvas PaintDungeonMap(int i) {
  i = std::clamp(i, 0, 3);
  PixelCanvas c(500, 250);
  // The seeds 100 to 103 give each dungeon its own layout as well as its own tone.
  Cave(c, kTone[i], 100 + i);
  return c;
}

PixelCanvas PaintDungeonBackdrop() {
  PixelCanvas c(kBackdropW, kBackdropH);
  Cave(c, {120, 90, 160}, 7);
  return c;
}

PixelCanvas PaintTicket() {
  PixelCanvas c(64, 64);
  c.RoundRect(6, 14, 58, 50, 8, {40, 50, 90});
  c.GradientRoundRect(9, 17, 55, 47, 6, {150, 180, 255}, {80, 110, 220});
  // The paler outer shape stays visible as a rim about 5 pixels wide at the sides of the darker
  // one drawn over it.
  c.Polygon({{32, 20}, {44, 25}, {42, 38}, {32, 45}, {22, 38}, {20, 25}}, {255, 230, 120});
  c.Polygon({{32, 25}, {39, 28}, {38, 36}, {32, 40}, {26, 36}, {25, 28}}, {230, 170, 40});
  return c;
}

}  // namespace bombard::frontend
