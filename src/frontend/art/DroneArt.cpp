// The drone's gun pod and its muzzle flash.
#include <cmath>

#include "frontend/art/ArtPainters.h"

namespace bombard::frontend {

PixelCanvas PaintDroneGun() {
  PixelCanvas c(88, 52);
  const Rgba metal{96, 108, 124}, dark{40, 46, 58};
  c.RoundRect(18, 4, 76, 36, 12, dark);
  c.GradientRoundRect(21, 7, 73, 33, 10, {150, 162, 178}, metal);
  // the barrel points down and to the left, the way the bullets fly
  c.Line(30, 30, 16, 48, 9, dark);
  c.Line(30, 30, 17, 47, 5, {170, 180, 196});
  c.Circle(56, 20, 6, dark);
  c.Circle(56, 20, 3, {255, 90, 60});
  return c;
}

PixelCanvas PaintDroneShot() {
  PixelCanvas c(96, 96);
  c.Circle(48, 48, 40, {255, 200, 80, 70});
  c.Star(48, 48, 40, 14, 7, 0.2f, {255, 190, 60, 220});
  c.Star(48, 48, 26, 10, 7, 0.6f, {255, 240, 150});
  c.Circle(48, 48, 9, {255, 255, 255});
  return c;
}

}  // namespace bombard::frontend
