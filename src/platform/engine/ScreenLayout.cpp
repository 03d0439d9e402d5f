#include "platform/engine/ScreenLayout.h"

#include <algorithm>
#include <cmath>

namespace bombard::platform {

namespace {
float canvas_w = kCanvasW, canvas_h = kCanvasH;

// The camera's position for `o`: none for the screen layer under "Canvas".
Vec3 CameraFor(const GameObject& o) {
  const GameObject* root = &o;
  while (root->parent()) root = root->parent();
  if (root->name == "Canvas" || !o.scene()) return {};
  const GameObject* camera = o.scene()->MainCamera();
  return camera ? camera->WorldPosition() : Vec3{};
}
}  // namespace

float ScreenLayout::CanvasW() { return canvas_w; }
float ScreenLayout::CanvasH() { return canvas_h; }
void ScreenLayout::SetCanvas(float w, float h) { canvas_w = w, canvas_h = h; }

void ScreenLayout::UseAskedCanvas(int asked_w, int asked_h, int* w, int* h) {
  const bool asked = asked_w > 0 && asked_h > 0;
  *w = asked ? asked_w : int(kCanvasW);
  *h = asked ? asked_h : int(kCanvasH);
  SetCanvas(float(*w), float(*h));
}

void ScreenLayout::WorldToScreen(float wx, float wy, float* sx, float* sy) {
  *sx = wx * kPixelsPerUnit + canvas_w / 2;
  *sy = canvas_h / 2 - wy * kPixelsPerUnit;
}

void ScreenLayout::ScreenToWorld(float sx, float sy, float* wx, float* wy) {
  *wx = (sx - canvas_w / 2) / kPixelsPerUnit;
  *wy = (canvas_h / 2 - sy) / kPixelsPerUnit;
}

ScreenBox ScreenLayout::BoxOf(const GameObject& o) {
  ScreenBox b;
  const Vec3 p = o.WorldPosition() - CameraFor(o);
  const Vec3 s = o.WorldScale();
  WorldToScreen(p.x, p.y, &b.cx, &b.cy);
  b.px_per_unit = std::fabs(s.y) * kPixelsPerUnit;
  b.w = o.width * std::fabs(s.x) * kPixelsPerUnit;
  b.h = o.height * std::fabs(s.y) * kPixelsPerUnit;
  b.flip_x = s.x < 0;
  b.flip_y = s.y < 0;
  b.angle = -o.WorldRotation().DegreesZ();
  if (std::fabs(b.angle) < 0.01f) b.angle = 0;
  return b;
}

namespace {

// Appends `o` and its visible subtree; right after the subtree of `field`, the `effects`.
void Walk(GameObject* o, const GameObject* field, const std::vector<GameObject*>& effects, std::vector<GameObject*>* out) {
  if (!o->visible() || o->removed()) return;
  out->push_back(o);
  for (GameObject* c : o->children()) Walk(c, field, effects, out);
  if (o == field)
    for (GameObject* e : effects) Walk(e, nullptr, {}, out);
}

}  // namespace

void ScreenLayout::DrawOrder(const Scene& scene, std::vector<GameObject*>* out) {
  out->clear();
  // The field's layer: copies placed at the root after the tree that holds it are its effects.
  const GameObject* field = nullptr;
  for (GameObject* o : scene.Objects())
    if (o->layer == GameObject::Layer::Field && o->visible() && !o->removed()) {
      field = o;
      break;
    }
  const GameObject* field_root = field;
  while (field_root && field_root->parent()) field_root = field_root->parent();
  std::vector<GameObject*> roots, effects, tops;
  bool after = false;
  for (GameObject* o : scene.Objects()) {
    if (o->parent()) continue;
    if (o->layer == GameObject::Layer::Top && o != field_root) {
      tops.push_back(o);
      continue;
    }
    (after ? effects : roots).push_back(o);
    after = after || o == field_root;
  }
  for (GameObject* r : roots) Walk(r, field, effects, out);
  if (tops.empty()) return;
  // The top layer: above everything but the first shown dialog and what follows it.
  std::vector<GameObject*> top;
  for (GameObject* t : tops) Walk(t, nullptr, {}, &top);
  auto modal = std::find_if(out->begin(), out->end(), [](const GameObject* o) { return o->layer == GameObject::Layer::Modal; });
  out->insert(modal, top.begin(), top.end());
}

ScreenBox ScreenLayout::HitBox(const GameObject& o) {
  ScreenBox b = BoxOf(o);
  b.w = std::max(b.w, kMinControl);
  b.h = std::max(b.h, kMinControl);
  return b;
}

namespace {

// The control a finger at (x, y) touches, among objects in drawing order `order`.
GameObject* TopControl(const std::vector<GameObject*>& order, float x, float y) {
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    GameObject* o = *it;
    const bool modal = o->layer == GameObject::Layer::Modal;  // nothing behind it takes the finger
    if (o->button) {
      if (ScreenLayout::HitBox(*o).Contains(x, y)) return o;
      if (modal) return nullptr;
      continue;
    }
    // A picture on the screen layer catches the finger: it belongs to the control it sits in, or
    // it covers what is beneath (a panel over the field). Copies placed at the root never do.
    if (o->image && o->image->enabled && (o->parent() || modal) && ScreenLayout::BoxOf(*o).Contains(x, y)) {
      for (GameObject* a = o->parent(); a; a = a->parent())
        if (a->button) return a;
      return nullptr;
    }
    if (modal) return nullptr;
  }
  return nullptr;
}

bool BoundTo(const Button& button, std::string_view op) {
  for (const auto* list : {&button.on_tap, &button.on_press})
    for (const ControlBinding& b : *list)
      if (b.op && b.op->name == op) return true;
  return false;
}

}  // namespace

GameObject* ScreenLayout::ControlAt(const Scene& scene, float x, float y) {
  std::vector<GameObject*> order;
  DrawOrder(scene, &order);
  return TopControl(order, x, y);
}

GameObject* ScreenLayout::ReachableControl(const Scene& scene, std::string_view op) {
  std::vector<GameObject*> order;
  for (GameObject* o : scene.Objects()) {
    if (!o->button || !o->visible() || !BoundTo(*o->button, op)) continue;
    if (order.empty()) DrawOrder(scene, &order);
    const ScreenBox box = BoxOf(*o);
    if (TopControl(order, box.cx, box.cy) == o) return o;
  }
  return nullptr;
}

}  // namespace bombard::platform
