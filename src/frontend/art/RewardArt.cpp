// Pictures of the mission, shop and buff screens: entry icons, tickets, the video mark, ad removal
// and the drone's protection charge.
#include <cmath>

#include "frontend/art/ArtPainters.h"

namespace bombard::frontend {

namespace {

constexpr float kPi = 3.14159265f;

// A ticket in `col` and an emblem painted by `emblem` in its middle.
template <class Emblem>
PixelCanvas Ticket(Rgba col, Emblem emblem) {
  // The emblem is called after the ticket is painted and draws straight onto the same canvas, so
  // it lies on top. It has to keep to the left of the perforation at x = 46; the emblems used here
  // are centred near (26, 33).
  PixelCanvas c(64, 64);
  c.RoundRect(2, 12, 62, 54, 6, Shade(col, 0.45f));
  c.GradientRoundRect(4, 14, 60, 52, 5, Shade(col, 1.35f), col);
  // Dashes of 3 pixels start every 6 pixels, from y = 17 to y = 47, and look like a tear-off line.
  for (int y = 17; y < 50; y += 6) c.Line(46, float(y), 46, float(y + 3), 2, {255, 255, 255, 150});
  emblem(c);
  return c;
}

}  // namespace

// The list is built on the first call, and later calls return a reference to the same one. Each
// name has a branch in PaintReward, so a new picture needs an entry in both places.
const std::vector<std::string>& RewardPictureNames() {
  static const std::vector<std::string> names = {"Icon_Mission", "Icon_Shop",     "Icon_Buff",   "Icon_Clock",
                                                 "Icon_Video",   "NoAds",         "Shield",      "Ticket_Gold",
                                                 "Ticket_Damage", "Ticket_Auto"};
  return names;
}

// Names are compared exactly, capitals included. A known name gives a 64 by 64 picture; any other
// falls through to an empty canvas of width and height 0, which a caller can test for.
PixelCanvas PaintReward(const std::string& name) {
  if (name == "Icon_Mission") {
    PixelCanvas c(64, 64);
    c.RoundRect(10, 4, 54, 60, 6, {90, 60, 30});
    c.GradientRoundRect(13, 7, 51, 57, 5, {255, 246, 220}, {230, 210, 170});
    c.RoundRect(24, 2, 40, 10, 3, {150, 150, 160});
    for (int r = 0; r < 3; ++r) {
      // Three rows at y = 20, 32 and 44. The two green strokes share the point (22, y + 4) and
      // form a tick, with a grey line of text beside it.
      const float y = 20 + r * 12;
      c.Line(18, y, 22, y + 4, 3, {40, 170, 70});
      c.Line(22, y + 4, 28, y - 3, 3, {40, 170, 70});
      c.Line(32, y + 1, 46, y + 1, 3, {120, 110, 100});
    }
    return c;
  }
  if (name == "Icon_Shop") {
    PixelCanvas c(64, 64);
    // The handle is a full ring painted first; the bag starts at y = 22 and hides its lower half.
    c.Ring(32, 22, 12, 4, {120, 70, 30});
    c.RoundRect(8, 22, 56, 60, 7, {120, 50, 30});
    c.GradientRoundRect(11, 25, 53, 57, 6, {255, 150, 90}, {220, 80, 50});
    c.Star(32, 41, 10, 4.5f, 5, 0, {255, 230, 120});
    return c;
  }
  if (name == "Icon_Buff") {
    PixelCanvas c(64, 64);
    c.Circle(32, 32, 29, {60, 40, 120, 200});
    const std::vector<Point> bolt = {{36, 4}, {14, 36}, {30, 36}, {24, 60}, {50, 26}, {34, 26}};
    c.Polygon(bolt, {140, 90, 0});
    // The smaller bolt has its own hand-set points instead of a scaled copy, and leaves the brown
    // one visible as a rim.
    c.GradientPolygon({{35, 10}, {19, 33}, {33, 33}, {28, 52}, {45, 29}, {31, 29}}, {255, 250, 170}, {255, 190, 30});
    return c;
  }
  if (name == "Icon_Clock") {
    PixelCanvas c(64, 64);
    c.Circle(32, 32, 29, {40, 60, 90});
    c.ShadedEllipse(32, 32, 25, 25, {235, 240, 250}, 1.2f);
    for (int h = 0; h < 12; ++h) {
      // The angle starts at twelve o'clock and runs clockwise, hence sine for x and minus cosine
      // for y: h = 3 gives (52, 32).
      const float a = h * kPi / 6;
      c.Circle(32 + std::sin(a) * 20, 32 - std::cos(a) * 20, 1.8f, {60, 70, 90});
    }
    c.Line(32, 32, 32, 15, 3, {40, 40, 50});
    c.Line(32, 32, 45, 38, 3, {200, 50, 50});
    // The hub comes last to cover the point where the two hands meet.
    c.Circle(32, 32, 3, {40, 40, 50});
    return c;
  }
  if (name == "Icon_Video") {
    PixelCanvas c(64, 64);
    c.RoundRect(4, 10, 60, 54, 10, {20, 60, 30});
    c.GradientRoundRect(7, 13, 57, 51, 8, {120, 230, 140}, {40, 160, 70});
    c.Polygon({{25, 20}, {45, 32}, {25, 44}}, {255, 255, 255});
    return c;
  }
  if (name == "NoAds") {
    PixelCanvas c(64, 64);
    c.RoundRect(6, 12, 58, 52, 8, {40, 50, 70});
    c.GradientRoundRect(9, 15, 55, 49, 6, {150, 200, 255}, {70, 120, 200});
    c.Polygon({{25, 22}, {41, 32}, {25, 42}}, {255, 255, 255, 200});
    // Ring and slash go over the finished video picture. The slash ends about 25.5 pixels from the
    // centre, inside the ring's band of 23.5 to 28.5, so the two join.
    c.Ring(32, 32, 26, 5, {230, 40, 40});
    c.Line(14, 14, 50, 50, 5, {230, 40, 40});
    return c;
  }
  if (name == "Shield") {
    PixelCanvas c(64, 64);
    const std::vector<Point> s = {{32, 3}, {58, 12}, {54, 38}, {32, 61}, {10, 38}, {6, 12}};
    c.Polygon(s, {30, 60, 110});
    c.GradientPolygon({{32, 8}, {53, 15}, {50, 36}, {32, 55}, {14, 36}, {11, 15}}, {130, 200, 255}, {40, 110, 210});
    // The cross is partly clear, so the blue gradient shows through it.
    c.Line(32, 14, 32, 48, 4, {255, 255, 255, 170});
    c.Line(18, 26, 46, 26, 4, {255, 255, 255, 170});
    return c;
  }
  if (name == "Ticket_Gold")
    return Ticket({230, 170, 40}, [](PixelCanvas& c) {
      c.Circle(26, 33, 12, {170, 110, 10});
      c.ShadedEllipse(26, 33, 10, 10, {255, 215, 70}, 1.5f);
      c.Star(26, 33, 6, 2.6f, 5, 0, {255, 250, 200});
    });
  if (name == "Ticket_Damage")
    return Ticket({220, 70, 60}, [](PixelCanvas& c) {
      c.Star(26, 33, 14, 6, 8, 0.2f, {255, 220, 90});
      c.Circle(26, 33, 5, {255, 255, 230});
    });
  if (name == "Ticket_Auto")
    return Ticket({70, 140, 230}, [](PixelCanvas& c) {
      c.Ring(26, 33, 10, 4, {255, 255, 255});
      // This triangle lies over the upper right of the ring and turns it into a circling arrow.
      c.Polygon({{33, 20}, {40, 27}, {31, 29}}, {255, 255, 255});
      c.Circle(26, 33, 3, {255, 255, 255});
    });
  return PixelCanvas();
}

}  // namespace bombard::frontend
