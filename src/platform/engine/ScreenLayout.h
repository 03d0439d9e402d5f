#pragma once
// Where scene objects land on the 720x1280 canvas: the screen box of an object, the drawing order,
// and which control a finger at a screen point touches. Pure reads of the scene; no SDL. The window
// draws and hit-tests with it, and the scenario runner hit-tests with it too.
#include <string_view>
#include <vector>

#include "platform/engine/Scene.h"

namespace bombard::platform {

inline constexpr float kCanvasW = 720, kCanvasH = 1280, kPixelsPerUnit = 100;
// Controls smaller than this on either side are hit as if this big.
inline constexpr float kMinControl = 48;

// An object's box on the canvas, (0, 0) at the top left, y down.
struct ScreenBox {
  float cx = 0, cy = 0;   // centre
  float w = 0, h = 0;     // size (0 when the object has no layout box)
  float px_per_unit = 1;  // canvas pixels per unit of the object's own size (its world scale x 100)
  float angle = 0;        // clockwise degrees on screen
  bool flip_x = false, flip_y = false;
  float left() const { return cx - w / 2; }
  float top() const { return cy - h / 2; }
  bool Contains(float x, float y) const { return x >= cx - w / 2 && x <= cx + w / 2 && y >= cy - h / 2 && y <= cy + h / 2; }
};

class ScreenLayout {
 public:
  // The canvas the scene is laid out on: 720 x 1280 (portrait) unless a scene asks for another.
  static float CanvasW();
  static float CanvasH();
  static void SetCanvas(float w, float h);
  // Lays the canvas out at the size a scene asked for (both sides more than 0), else at 720 x 1280;
  // returns that size. The window and the scenario runner both follow the scene's request so.
  static void UseAskedCanvas(int asked_w, int asked_h, int* w, int* h);
  // A world point on the canvas.
  static void WorldToScreen(float wx, float wy, float* sx, float* sy);
  static void ScreenToWorld(float sx, float sy, float* wx, float* wy);
  // The screen box of `o` from its world transform and layout size. Objects outside the "Canvas"
  // root are seen through the scene's "Main Camera" (a root object) when it has one.
  static ScreenBox BoxOf(const GameObject& o);
  // Every visible object in drawing order: roots in placement order, each followed by its children;
  // roots placed after the tree that holds the field's layer (effects) come right after its subtree.
  static void DrawOrder(const Scene& scene, std::vector<GameObject*>* out);
  // The control a finger at the screen point touches: the topmost visible object with a button
  // whose box (at least kMinControl on each side) holds the point. A picture of the screen layer
  // (not a copy placed at the root) drawn above it takes the touch instead: for the control it
  // belongs to, or for none (a panel covers what is beneath). A shown modal object keeps the finger
  // off everything drawn before it. Null when no control is touched.
  static GameObject* ControlAt(const Scene& scene, float x, float y);
  // The first visible control bound to operation `op` (on tap or press) that a finger on its centre
  // reaches, no cover or dialog over it, in placement order; null when none is at hand.
  static GameObject* ReachableControl(const Scene& scene, std::string_view op);
  // The box a control is hit in: its own, grown to kMinControl where smaller.
  static ScreenBox HitBox(const GameObject& o);
};

}  // namespace bombard::platform
