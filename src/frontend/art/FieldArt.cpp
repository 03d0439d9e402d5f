// Backdrops and grounds of the four stage bands.
#include <cmath>

#include "frontend/art/ArtPainters.h"

namespace bombard::frontend {

namespace {

struct BandLook {
  Rgba sky_top, sky_bottom, far, near, earth_top, earth_bottom;
};

// The order is the band number. The switch in PaintBackdrop and kTops in PaintGround follow the
// same order, so a band moved here must move there too.
const BandLook kBands[4] = {
    // meadow: clear day over green hills
    {{84, 160, 230}, {190, 232, 250}, {118, 178, 120}, {70, 150, 70}, {92, 64, 40}, {34, 24, 18}},
    // desert: hot afternoon over red mesas
    {{236, 140, 70}, {252, 218, 140}, {196, 110, 70}, {214, 160, 90}, {120, 76, 40}, {40, 24, 14}},
    // ice: pale sky over snowy peaks
    {{120, 170, 220}, {226, 240, 250}, {160, 186, 214}, {220, 232, 244}, {62, 78, 104}, {18, 24, 36}},
    // volcano: smouldering night over black cones
    {{30, 12, 40}, {150, 40, 40}, {60, 24, 30}, {34, 18, 22}, {48, 18, 16}, {10, 6, 6}},
};

void Clouds(PixelCanvas& c, uint32_t seed, Rgba colour, int count, float y0, float y1) {
  for (int i = 0; i < count; ++i) {
    const uint32_t h = ArtHash(seed + i * 31);
    // x runs from -20 to 739 on a canvas 720 wide, so a cloud may be cut by either side.
    const float x = float(h % 760) - 20, y = y0 + float((h >> 10) % 1000) / 1000 * (y1 - y0);
    const float s = 0.6f + float((h >> 20) % 100) / 100;
    for (int k = 0; k < 5; ++k) {
      // The signs work out to 6 * |k - 2| * s, less 10 * s for odd k. With s = 1 the five puffs
      // sit at 12, -4, 0, -4 and 12, so the ends hang lowest.
      const float dx = (k - 2) * 26 * s, dy = -std::fabs(k - 2.0f) * -6 * s - (k % 2) * 10 * s;
      c.Ellipse(x + dx, y + dy, 30 * s, 22 * s, colour);
    }
  }
}

}  // namespace

// Each band is painted back to front: sky, sun or stars, far shapes, near ridge, plain, small
// details. The far shapes may run down to the bottom edge because the ridge and plain cover their
// feet.
PixelCanvas PaintBackdrop(int band) {
  band = std::clamp(band, 0, 3);
  const BandLook& L = kBands[band];
  PixelCanvas c(kBackdropW, kBackdropH);
  const float H = float(kBackdropH);
  c.VerticalGradient(0, kBackdropH, L.sky_top, L.sky_bottom);
  // The plain the monster stands on: the near colour darkening towards the viewer.
  auto plain = [&](float top) {
    // top - y is negative below the line, which is the filled side. The blend runs from 0 at top
    // to 1 at the bottom edge, so with top 430 it is halfway at y 475.
    c.Fill([&](float, float y) { return top - y; }, [&](float, float y) { return Mix(L.near, Shade(L.near, 0.7f), (y - top) / (H - top)); },
           0, top, float(kBackdropW), H);
  };
  switch (band) {
    case 0: {
      c.Circle(590, 100, 40, {255, 244, 170});
      c.Ring(590, 100, 54, 10, {255, 250, 200, 90});
      Clouds(c, 11, {255, 255, 255, 225}, 6, 60, 220);
      c.FillBelow([&](float x) { return 320 + 30 * std::sin(x / 90) + 14 * std::sin(x / 37 + 1); }, L.far);
      for (int i = 0; i < 9; ++i) {  // round trees on the far hills
        // Repeats the far hill's curve, 22 pixels lower, so the trees follow the slope; change
        // both together. The crown's centre ends up 6 pixels under the crest, and with its radius
        // of 18 it rises 12 above it.
        const float x = 40 + i * 80 + float(ArtHash(i) % 30), y = 342 + 30 * std::sin(x / 90) + 14 * std::sin(x / 37 + 1);
        c.Line(x, y - 10, x, y + 16, 6, {90, 60, 36});
        c.Circle(x, y - 16, 18, Shade(L.far, 0.75f + 0.05f * (i % 3)));
      }
      c.FillBelow([&](float x) { return 390 + 22 * std::sin(x / 70 + 2) + 8 * std::sin(x / 23); }, L.near);
      // The plain has to start below the lowest dip of the near ridge, or its flat edge would cut
      // the ridge. Here the ridge dips to at most 420; the other bands keep the same order.
      plain(430);
      for (int i = 0; i < 14; ++i) {  // flowers in the grass
        const uint32_t h = ArtHash(30 + i);
        c.Circle(float(h % 720), 440 + float((h >> 10) % 70), 4, i % 2 ? Rgba{255, 240, 120} : Rgba{255, 160, 200});
      }
      break;
    }
    case 1: {
      c.Circle(180, 130, 64, {255, 236, 160});
      c.Ring(180, 130, 82, 16, {255, 240, 180, 70});
      // The sides spread 30 pixels by the bottom edge. The layer lines stay inside them: with top
      // 250 the side is almost 7 pixels out at the second line, which reaches only 2.
      auto mesa = [&](float x0, float x1, float top, Rgba col) {
        c.Polygon({{x0 - 30, H}, {x0, top}, {x1, top}, {x1 + 30, H}}, col);
        c.Line(x0 + 6, top + 24, x1 - 6, top + 24, 4, Shade(col, 0.85f));
        c.Line(x0 - 2, top + 60, x1 + 2, top + 60, 4, Shade(col, 0.85f));
      };
      mesa(40, 200, 250, L.far);
      mesa(420, 520, 290, Shade(L.far, 0.9f));
      mesa(600, 700, 230, Shade(L.far, 1.1f));
      c.FillBelow([&](float x) { return 400 + 14 * std::sin(x / 110 + 1) + 6 * std::sin(x / 31); }, L.near);
      plain(440);
      for (int i = 0; i < 3; ++i) {  // cacti
        // Each trunk ends at y + 10 = 430, just above the plain's edge at 440, so it stands on the
        // near ridge.
        const float x = 120 + i * 230.0f, y = 420;
        const Rgba g{70, 130, 70};
        c.RoundRect(x - 8, y - 70, x + 8, y + 10, 8, g);
        c.RoundRect(x - 30, y - 50, x - 18, y - 20, 6, g);
        c.RoundRect(x - 30, y - 28, x - 4, y - 18, 5, g);
        c.RoundRect(x + 18, y - 60, x + 30, y - 30, 6, g);
        c.RoundRect(x + 4, y - 38, x + 30, y - 28, 5, g);
      }
      break;
    }
    case 2: {
      auto peak = [&](float x, float w, float top, Rgba col) {
        c.Polygon({{x - w, H}, {x, top}, {x + w, H}}, col);
        // The snow takes 0.3 of the height and of the half width, so its outer corners lie exactly
        // on the slopes. For the first peak, cap is 111 and the corners are at y 261, 66 pixels
        // either side of 130. The two inner points make the lower edge jagged.
        const float cap = (H - top) * 0.3f;
        c.Polygon({{x - w * 0.3f, top + cap}, {x, top}, {x + w * 0.3f, top + cap},
                   {x + w * 0.1f, top + cap * 0.8f}, {x - w * 0.1f, top + cap * 1.1f}},
                  {250, 252, 255});
      };
      peak(130, 220, 150, L.far);
      peak(420, 260, 100, Shade(L.far, 0.92f));
      peak(650, 200, 190, Shade(L.far, 1.05f));
      c.FillBelow([&](float x) { return 400 + 16 * std::sin(x / 80) + 6 * std::sin(x / 19 + 2); }, L.near);
      plain(440);
      for (int i = 0; i < 50; ++i) {  // drifting snow
        const uint32_t h = ArtHash(200 + i);
        c.Circle(float(h % 720), float((h >> 12) % 500), 2 + float(h % 3), {255, 255, 255, 200});
      }
      break;
    }
    default: {
      for (int i = 0; i < 60; ++i) {  // stars
        const uint32_t h = ArtHash(400 + i);
        c.Circle(float(h % 720), float((h >> 12) % 200), 1 + float(h % 2), {255, 240, 220, 200});
      }
      c.Polygon({{40, H}, {300, 180}, {380, 180}, {660, H}}, L.far);
      c.Ellipse(340, 180, 60, 14, {255, 120, 40});
      for (int k = 0; k < 5; ++k) {  // lava streams
        const float x = 310 + k * 14.0f;
        // The streams fan out from the crater: the first ends 80 pixels to the left, the middle
        // one falls straight and the last ends 80 to the right. The green value stays between 110
        // and 190, within uint8_t.
        c.Line(x, 184, x - 80 + k * 40, 440, 6, {255, uint8_t(110 + k * 20), 30, 220});
      }
      // The smoke widens and drifts right as it rises, from radius 22 at (288, 150) to radius 46
      // at (392, 30).
      for (int i = 0; i < 5; ++i) c.Circle(340 + (i - 2) * 26.0f, 150 - i * 30.0f, 22 + i * 6.0f, {70, 60, 66, 150});
      // Since y grows downwards, the zeros of the absolute sine become sharp crests, about 188
      // pixels apart, with rounded dips between them.
      c.FillBelow([&](float x) { return 410 + 24 * std::fabs(std::sin(x / 60)) + 6 * std::sin(x / 13); }, L.near);
      plain(450);
      for (int i = 0; i < 30; ++i) {  // embers
        const uint32_t h = ArtHash(600 + i);
        c.Circle(float(h % 720), 160 + float((h >> 12) % 300), 2, {255, 160, 60, 220});
      }
      break;
    }
  }
  // 430 is the highest start of the plain among the bands, which begin at 430, 440, 440 and 450.
  c.Speckle(17 + band, 0.03f, 430, kBackdropH);
  return c;
}

PixelCanvas PaintGround(int band) {
  band = std::clamp(band, 0, 3);
  const BandLook& L = kBands[band];
  PixelCanvas c(kGroundW, kGroundH);
  static const Rgba kTops[4] = {{96, 186, 72}, {232, 196, 120}, {244, 250, 255}, {80, 60, 58}};
  c.VerticalGradient(0, kGroundH, Shade(L.earth_top, 1.2f), L.earth_top);
  const Rgba top = kTops[band];
  // The surface layer's lower edge waves between y 5 and 15, and the earth gradient shows below
  // it.
  c.FillAbove([&](float x) { return 10 + 3 * std::sin(x / 9) + 2 * std::sin(x / 4); }, top);
  c.Speckle(50 + band, 0.12f);
  if (band == 3)  // glowing cracks in the crust
    for (int i = 0; i < 8; ++i) {
      const float x = 40 + i * 90.0f;
      c.Line(x, 14, x + 20, 30, 3, {255, 120, 40});
      c.Line(x + 20, 30, x + 8, 46, 3, {255, 90, 30});
    }
  // The blades are rooted at y 12 and their tips vary from 2 to 6. The hash takes x itself, so the
  // row is uneven but the same on every start.
  if (band == 0)  // grass blades
    for (int x = 4; x < kGroundW; x += 9) c.Line(float(x), 12, float(x) + 2, 2 + float(ArtHash(x) % 5), 2, Shade(top, 1.15f));
  return c;
}

}  // namespace bombard::frontend
