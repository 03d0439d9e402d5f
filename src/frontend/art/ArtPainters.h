#pragma once
// The painters of the game's pictures, one per family. Each returns a fresh picture; all are pure
// functions of their index, so the art is the same on every start.
#include <string>
#include <vector>

#include "frontend/art/PixelCanvas.h"

namespace bombard::frontend {

// Sizes of the families, in picture pixels.
inline constexpr int kBackdropW = 720, kBackdropH = 520;
inline constexpr int kGroundW = 720, kGroundH = 48;
inline constexpr int kMonsterSize = 192;

// Backdrop of stage band 0..3 (meadow, desert, ice, volcano): the field above the ground, sky at
// the top and the plain the monster stands on along the bottom edge.
PixelCanvas PaintBackdrop(int band);
// The ground strip of band 0..3.
PixelCanvas PaintGround(int band);
// Ordinary monster (boss = false) or boss of stage `index` 0..39.
PixelCanvas PaintMonster(int index, bool boss);
// Bomb kind 0..14, pointing down.
PixelCanvas PaintBomb(int index);
// Airplane kind 0..10 facing right; 10 is the fever airplane.
PixelCanvas PaintAirplane(int index);
// Drone of level index 0..9.
PixelCanvas PaintDrone(int index);
// The drone's gun pod ("DroneGun") and its muzzle flash ("DroneShot").
PixelCanvas PaintDroneGun();
PixelCanvas PaintDroneShot();
// Dungeon monster 0..3, the map picture of dungeon 0..3, the run's backdrop, the protection ticket.
PixelCanvas PaintDungeonMonster(int index);
PixelCanvas PaintDungeonMap(int index);
PixelCanvas PaintDungeonBackdrop();
PixelCanvas PaintTicket();
// Relic 0..23.
PixelCanvas PaintRelic(int index);
// Level badge of kind 0..14.
PixelCanvas PaintLevel(int index);
// Icons, effects and control faces by picture name ("Coin", "Explosion", "Panel", ...). Returns an
// empty picture for a name it does not know. `slice` receives the nine-slice border (0: stretch).
PixelCanvas PaintUi(const std::string& name, int* slice);
// Pictures of the mission, shop and buff screens, by name; the names it paints.
PixelCanvas PaintReward(const std::string& name);
const std::vector<std::string>& RewardPictureNames();

// The grey companion of a control face ("Button", "Panel", "Gauge") that is drawn in its place
// whenever the scene tints the face, so the tint gives the colour the scene means.
inline std::string TintedFace(const std::string& face) { return face + ":tint"; }
inline constexpr const char* kTintedFaces[] = {"Panel", "Button", "Gauge"};

// A small deterministic hash for per-index variety.
inline uint32_t ArtHash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352d;
  x ^= x >> 15;
  x *= 0x846ca68b;
  x ^= x >> 16;
  return x;
}

}  // namespace bombard::frontend
